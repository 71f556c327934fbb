#pragma once
// Whether a fix log may be written where it is asked for, checked before a run starts its walk
// (and by a front end when the user names a log), so that a run never begins on a log it could
// not keep, nor appends its text to a file the program or the user needs as it is.
//
// Refused, each with a message that names the log as the user typed it:
//  - a place this user cannot write: a folder that is not there or takes no new file, a log file
//    that cannot be opened for writing, a name that is a folder, a drive that is not mapped, a
//    path through a link or to a special file; with the system's reason ("Permission denied", ...);
//  - a pattern file (*.RVX, *.SAV) or a help file (*.HLP);
//  - a program: a name with a program's extension (EXE, COM, DLL, SYS, BAT, ...), or a file whose
//    first bytes are those of a DOS or Linux program.
#include <string>
#include <string_view>

namespace tolvane {

enum class TLogLook {
  PlaceAndContent,  // also reads the first bytes of an existing log (what a front end asks)
  Place,            // the place and the name alone
};

// Empty when a run may append its fix log to logPath (a DOS path); otherwise the message that
// refuses it. asTyped is the log as the user gave it (a host path on the command line, a DOS path
// in the options); empty names logPath.
std::string LogTargetProblem(std::string_view logPath, std::string_view asTyped = {},
                             TLogLook look = TLogLook::PlaceAndContent);

// LogTargetProblem raised as a user error (TUserException) when there is one.
void CheckLogTarget(std::string_view logPath, std::string_view asTyped = {}, TLogLook look = TLogLook::PlaceAndContent);

}  // namespace tolvane
