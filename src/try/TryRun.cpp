/*
 * Runs the program in DOSBox once for each pairing of a state and a date, several at a time, and
 * gathers what each run left behind. RunTry deals the jobs out to threads. RunOne gives a job its
 * own folder, starts DOSBox there on the text from DosBoxConfiguration and reads the results back
 * from files. The commands in that text and the reading in RunOne must agree on the names END.TXT,
 * SCREEN.TXT, LOADSYS.TXT and IN.TXT.
 */
#include "try/TryRun.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "try/ChildRun.h"
#include "try/DosText.h"

extern char** environ;

namespace tolvane::trial {
namespace fs = std::filesystem;

namespace {

std::string DriveFolderName(char letter) { return std::string("drive_") + letter; }

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteWhole(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The environment of DOSBox: the program's own, with a home folder of the run (so DOSBox reads
// and writes no configuration of the user's), no window and no sound, and the clock at midday of
// the date (midday, so no time zone moves the day).
std::vector<std::string> RunEnvironment(const TTryPlan& plan, const TTryDate& date, const std::string& home) {
  std::vector<std::string> environment;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view text = *entry;
    const std::string_view name = text.substr(0, text.find('='));
    // Inherited entries under these names are dropped so that none competes with those added
    // below.
    if (name == "HOME" || name == "XDG_CONFIG_HOME" || name == "LD_PRELOAD" || name.starts_with("FAKETIME") ||
        name.starts_with("SDL_"))
      continue;
    environment.emplace_back(text);
  }
  environment.push_back("HOME=" + home);
  environment.push_back("XDG_CONFIG_HOME=" + home + "/.config");
  environment.push_back("SDL_VIDEODRIVER=dummy");
  environment.push_back("SDL_AUDIODRIVER=dummy");
  environment.push_back("LD_PRELOAD=" + plan.Emulator.FakeTime);
  // The @ makes the faked clock start at this moment and run on, instead of standing still.
  environment.push_back("FAKETIME=@" + date.Text() + " 12:00:00");
  return environment;
}

// Empty lines are removed first, so count applies to lines with text; when there are fewer, all of
// them are returned.
std::vector<std::string> LastLines(const std::string& text, std::size_t count) {
  std::vector<std::string> lines = DosTextLines(text);
  lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
  if (lines.size() > count) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
  return lines;
}

struct TRunJob {
  TTryState State;
  TTryDate Date;
};

TRunOutcome RunOne(const TTryPlan& plan, const TTryRunOptions& options, const TRunJob& job, int index) {
  TRunOutcome outcome;
  outcome.State = job.State;
  outcome.Date = job.Date;
  // The job's number keeps apart runs that share a date: job 0 on 2000-01-01 gets run1-2000-01-01.
  const std::string folder = options.Scratch + "/run" + std::to_string(index + 1) + "-" + job.Date.Text();
  const std::string work = folder + "/work";
  const std::string home = folder + "/home";
  try {
    for (const TDriveCopy& drive : plan.Drives) {
      const std::string from =
          job.State == TTryState::After ? options.AfterDrives + "/" + DriveFolderName(drive.Letter) : drive.Source;
      CopyDrive(drive, from, folder + "/" + DriveFolderName(drive.Letter), options.Scratch);
    }
    fs::create_directories(work);
    fs::create_directories(home);
    if (!plan.LoadSys.empty()) {
      fs::copy_file(plan.LoadSys, work + "/LOADSYS.COM", fs::copy_options::overwrite_existing);
      fs::copy_file(plan.DriverFile, work + "/TOLVN.SYS", fs::copy_options::overwrite_existing);
    }
    if (plan.Input) WriteWhole(work + "/IN.TXT", *plan.Input);
    WriteWhole(folder + "/dosbox.conf", DosBoxConfiguration(plan, folder));
  } catch (const std::exception& e) {
    // Reported in the outcome, because an exception escaping from a worker thread would end the
    // whole program.
    outcome.Problem = std::string("the run's files could not be made: ") + e.what();
    return outcome;
  }

  const TChildLaunch launch{plan.Emulator.DosBox,
                            {"-conf", folder + "/dosbox.conf"},
                            RunEnvironment(plan, job.Date, home),
                            folder,
                            folder + "/dosbox.log"};
  const TChildResult child = RunChild(launch, {plan.Limit, options.StopRequested, {}});
  outcome.Took = child.Took;
  // The commands write END.TXT after the program returns, so its presence tells a finished program
  // from a DOSBox that quit early.
  const bool ended = FindBelow(work, "END.TXT").has_value();
  switch (child.End) {
    case TChildEnd::NotStarted:
      outcome.End = TRunEnd::Failed;
      outcome.Problem = child.Error;
      break;
    case TChildEnd::TimedOut: outcome.End = TRunEnd::TimedOut; break;
    case TChildEnd::Stopped: outcome.End = TRunEnd::Stopped; break;
    case TChildEnd::Exited:
      outcome.End = ended ? TRunEnd::Ended : TRunEnd::Failed;
      if (!ended) {
        std::string words;
        for (const std::string& line : LastLines(ReadWhole(folder + "/dosbox.log"), 3))
          words += (words.empty() ? "" : " / ") + line;
        outcome.Problem = "DOSBox ended before the program did" + (words.empty() ? std::string() : ": " + words);
      }
      break;
  }
  // Read however DOSBox ended, so a run stopped at the time limit can still show what reached the
  // file.
  if (const auto screen = FindBelow(work, "SCREEN.TXT")) outcome.Screen = DosTextLines(ReadWhole(*screen));
  if (!plan.LoadSys.empty()) {
    if (const auto loader = FindBelow(work, "LOADSYS.TXT")) {
      const std::vector<std::string> lines = LastLines(ReadWhole(*loader), 4);
      for (const std::string& line : lines) outcome.Driver += (outcome.Driver.empty() ? "" : " / ") + line;
      // Judged by the loader's own words: without this text in its last 4 lines the driver counts
      // as not loaded.
      outcome.DriverLoaded = outcome.Driver.find("TOLVN.SYS: years ") != std::string::npos;
    }
  }
  // A missing file still gets an entry, with Found false and no lines, so captures keep their
  // positions and can be paired across runs.
  for (const std::string& capture : plan.Captures) {
    TCaptured captured{capture, false, {}};
    const std::string drive = folder + "/" + DriveFolderName(capture[0]);
    if (const auto host = FindBelow(drive, DosRest(capture)); host && fs::is_regular_file(*host)) {
      captured.Found = true;
      captured.Lines = DosTextLines(ReadWhole(*host));
    }
    outcome.Captures.push_back(std::move(captured));
  }
  return outcome;
}

}  // namespace

std::string_view StateName(TTryState state) {
  switch (state) {
    case TTryState::AsIs: return "as is";
    case TTryState::Before: return "before";
    case TTryState::After: return "after";
  }
  return "";
}

std::string DosBoxConfiguration(const TTryPlan& plan, const std::string& runFolder) {
  std::string text =
      "[sdl]\noutput=surface\n[dosbox]\nmemsize=16\n[cpu]\ncycles=max\n[mixer]\nnosound=true\n"
      "[speaker]\npcspeaker=false\n[sblaster]\nsbtype=none\n[gus]\ngus=false\n"
      "[midi]\nmpu401=none\nmididevice=none\n[joystick]\njoysticktype=none\n[serial]\nserial1=disabled\n"
      "serial2=disabled\n[autoexec]\n@echo off\n";
  for (const TDriveCopy& drive : plan.Drives)
    text += std::string("mount ") + drive.Letter + " \"" + runFolder + "/" + DriveFolderName(drive.Letter) + "\"\n";
  const std::string work = std::string(1, plan.WorkLetter) + ":";
  text += "mount " + std::string(1, plan.WorkLetter) + " \"" + runFolder + "/work\"\n";
  text += plan.CurrentDir.substr(0, 2) + "\n";
  text += "cd \\" + DosRest(plan.CurrentDir) + "\n";
  if (!plan.LoadSys.empty())
    text += work + "\\LOADSYS.COM " + work + "\\TOLVN.SYS " + std::to_string(plan.StartYear) + " > " + work +
            "\\LOADSYS.TXT\n";
  text += plan.CommandLine + (plan.Input ? " < " + work + "\\IN.TXT" : std::string()) + " > " + work + "\\SCREEN.TXT\n";
  // Without exit DOSBox would stay at its prompt until the time limit.
  text += "echo ended> " + work + "\\END.TXT\nexit\n";
  return text;
}

std::vector<TRunOutcome> RunTry(const TTryPlan& plan, const TTryRunOptions& options) {
  std::vector<TRunJob> jobs;
  // With states Before and After and two dates, jobs 0 and 1 are the before runs, 2 and 3 the
  // after runs; outcomes keep this order whichever run finishes first.
  for (const TTryState state : options.States)
    for (const TTryDate& date : plan.Dates) jobs.push_back({state, date});
  std::vector<TRunOutcome> outcomes(jobs.size());
  std::atomic<std::size_t> next{0};
  std::mutex reporting;
  int done = 0;
  const auto work = [&] {
    // Each index goes to one thread, which alone writes that slot of outcomes, so the slots need
    // no lock.
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      // Jobs not begun when a stop is asked for are marked Stopped and still counted, so done
      // reaches the number of jobs. StopRequested may be called from several threads at once.
      if (options.StopRequested && options.StopRequested()) {
        outcomes[i] = {jobs[i].State, jobs[i].Date, TRunEnd::Stopped, {}, {}, {}, {}, false, {}};
      } else {
        outcomes[i] = RunOne(plan, options, jobs[i], static_cast<int>(i));
      }
      // Guards done and lets one RunDone call run at a time; a slow one holds up other threads as
      // they finish their jobs.
      const std::lock_guard lock(reporting);
      ++done;
      if (options.RunDone) options.RunDone(outcomes[i], done, static_cast<int>(jobs.size()));
    }
  };
  // With Jobs 8 and 4 jobs this is 4: three workers start and the calling thread is the fourth.
  // With no jobs none starts and work returns at once.
  const std::size_t threads = std::min<std::size_t>(std::max(1, plan.Jobs), jobs.size());
  std::vector<std::thread> workers;
  for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(work);
  work();
  // The workers use this function's locals by reference, so they must finish before it returns.
  for (std::thread& worker : workers) worker.join();
  return outcomes;
}

}  // namespace tolvane::trial
