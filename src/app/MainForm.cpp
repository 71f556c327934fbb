/*
 * Builds the fixed-size main window in code and turns its clicks, menu items and keys into scan,
 * fix, undo, print and settings actions. The constructor makes the widgets first and the host
 * afterwards; FormCreate then fills in the default settings and looks for the driver line. The
 * folder and file boxes copy each text change into state_, which the commands, the pickers and the
 * settings dialogs share, so the handlers seldom read the boxes themselves. Apart from Try, the
 * actions pass through Handle, which also completes a close that was put off during a run.
 * state_.Busy marks a run and decides what may start, stop or close meanwhile.
 */
#include "app/MainForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

#include "app/AboutBox.h"
#include "app/AppText.h"
#include "app/GiveBack.h"
#include "app/Guarded.h"
#include "app/HelpViewer.h"
#include "app/MainHost.h"
#include "app/MessageBoxes.h"
#include "app/OptionForm.h"
#include "app/PaneView.h"
#include "app/Pickers.h"
#include "app/Pictures.h"
#include "app/Report.h"
#include "app/SplashForm.h"
#include "app/TryAction.h"
#include "app/Widgets.h"
#include "app/YearSetForm.h"
#include "engine/Commands.h"
#include "engine/RewriteCommand.h"
#include "host/Feedback.h"
#include "host/InstanceSink.h"
#include "patterns/Rewrite.h"
#include "platform/DosFs.h"
#include "settings/DriverInstall.h"
#include "text/Errors.h"
#include "undo/UndoCommand.h"

namespace tolvane::app {

namespace {

// The icon the launcher shows (the desktop entry's tolvane2000), at each size it is drawn in, so
// that the window and the launcher look the same.
QIcon LauncherIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128, 256}) icon.addFile(QString(":/launcher/tolvane2000-%1.png").arg(size));
  return icon;
}

}  // namespace

// The order matters: the Build methods parent their widgets to centralWidget(), which is null
// until setCentralWidget has run, and the tab order and event filters need boxes that
// BuildTargetBoxes and BuildPane have made.
TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), printer_(QPrinter::HighResolution) {
  setObjectName("TMainForm");
  setWindowTitle("Tolvane 2000");
  setWindowIcon(LauncherIcon());
  // CustomizeWindowHint limits the title bar to the parts listed here. There is no maximize button
  // among them, in keeping with the fixed size set below.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint);
  setFont(SansPoints(8));

  auto* client = new QWidget(this);
  client->setObjectName("Client");
  client->setFixedSize(506, 342);
  setCentralWidget(client);
  BuildToolbar();
  BuildTargetBoxes();
  BuildPane();
  BuildMenu();
  setTabOrder(EditDir, EditFile);
  setTabOrder(EditFile, MemoMsg);
  // The filters let eventFilter see a key before the box does, so menu shortcuts also work while
  // the typing focus is in one of the boxes.
  EditDir->installEventFilter(this);
  EditFile->installEventFilter(this);
  // Taken only after BuildMenu, so that the hint covers the menu bar as well as the 506 x 342
  // client area. Centring comes last because it depends on the final size.
  setFixedSize(sizeHint());
  CenterOnScreen(this);

  // The host gets a reference to this window and the guard one to the host, so they are created in
  // this order, once the widgets exist.
  host_ = std::make_unique<TMainHost>(*this);
  hostGuard_ = std::make_unique<THostGuard>(*host_);
}

// Defaulted here because the types behind host_ and hostGuard_ are complete in this file, as
// deleting them requires.
TMainForm::~TMainForm() = default;

// Makes one toolbar button whose click runs the handler through Handle. left is counted in the
// client area: 8 becomes 11 inside Panel1, which itself starts at -3, so the button shows at 8
// again. In the same way top 5 is given as 6.
QToolButton* TMainForm::ToolButton(const char* name, const char* picture, const char* text, const char* hint, int left,
                                   void (TMainForm::*handler)()) {
  // Positions are the client area's; the panel starts at -3,-1.
  auto* button = Place(new QToolButton(Panel1), left + 3, 5 + 1, 60, 52);
  button->setObjectName(name);
  button->setIcon(ToolIcon(QString::fromLatin1(picture)));
  button->setIconSize(QSize(32, 32));
  button->setText(QString::fromLatin1(text));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setAutoRaise(true);  // flat, raised under the pointer
  button->setToolTip(QString::fromLatin1(hint));
  // A click leaves the focus where it was, for example in the box being edited.
  button->setFocusPolicy(Qt::NoFocus);
  connect(button, &QToolButton::clicked, this, [this, handler] { Handle(handler); });
  return button;
}

void TMainForm::BuildToolbar() {
  Panel1 = Place(new QFrame(centralWidget()), -3, -1, 517, 61);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  EBSearchFix =
      ToolButton("EBSearchFix", "fix", "Fix", "Search Fix Year 2000 Problem in files", 8, &TMainForm::EBSearchFixClick);
  EBSearchOnly = ToolButton("EBSearchOnly", "scan", "Scan", "only Search Year 2000 Problem in files", 73,
                            &TMainForm::EBSearchOnlyClick);
  EBWideSearch = ToolButton("EBWideSearch", "deep", "Deep", "Search possible Year 2000 Problem in Select files", 137,
                            &TMainForm::EBWideSearchClick);
  EBUndoFix =
      ToolButton("EBUndoFix", "undo", "Undo", "Undo Tolvane 2000 Modified Files", 201, &TMainForm::EBUndoFixClick);
  // UpdateCommands does not switch this button, unlike the Stop menu item. A click while idle ends
  // at the Busy test in BtnStopClick and does nothing.
  EBStop = ToolButton("EBStop", "stop", "Stop", "Stop Currenct Search Process", 265, &TMainForm::BtnStopClick);
  EBHelp = ToolButton("EBHelp", "help", "Help", "Help Tolvane 2000", 329, &TMainForm::HelpContents1Click);
}

// Each target has three ways to its picker: the picture, a double click in the box and the "..."
// button. For the folder they lead to Button2Click, for the file to Button1Click.
void TMainForm::BuildTargetBoxes() {
  QWidget* client = centralWidget();
  auto dots = [this, client](const char* name, int left, int top, void (TMainForm::*handler)()) {
    auto* button = Place(new QToolButton(client), left, top, 20, 18);
    button->setObjectName(name);
    button->setText("...");
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, handler] { Handle(handler); });
    return button;
  };
  auto picture = [client](const char* name, const char* file, int left, int top, int width, int height) {
    auto* label = Place(new TClickLabel(client), left, top, width, height);
    label->setObjectName(name);
    label->setPixmap(PicturePixmap(QString::fromLatin1(file)));
    return label;
  };
  Image1 = picture("Image1", "folder", 26, 65, 42, 35);
  connect(Image1, &TClickLabel::clicked, this, [this] { Handle(&TMainForm::Button2Click); });
  EditDir = Place(new TDblClickEdit(client), 78, 74, 155, 21);
  EditDir->setObjectName("EditDir");
  connect(EditDir, &TDblClickEdit::doubleClicked, this, [this] { Handle(&TMainForm::Button2Click); });
  // textChanged is emitted for setText as well as for typing, so a folder set by a picker or by
  // FormCreate reaches state_ without further code. The file box below works the same way.
  connect(EditDir, &QLineEdit::textChanged, this, [this](const QString& text) { state_.EditDir = ToBytes(text); });
  Button2 = dots("Button2", 240, 74, &TMainForm::Button2Click);

  Image2 = picture("Image2", "file", 34, 100, 29, 35);
  connect(Image2, &TClickLabel::clicked, this, [this] { Handle(&TMainForm::Button1Click); });
  EditFile = Place(new TDblClickEdit(client), 78, 107, 155, 21);
  EditFile->setObjectName("EditFile");
  connect(EditFile, &TDblClickEdit::doubleClicked, this, [this] { Handle(&TMainForm::Button1Click); });
  connect(EditFile, &QLineEdit::textChanged, this, [this](const QString& text) { state_.EditFile = ToBytes(text); });
  SpeedButton1 = dots("SpeedButton1", 240, 108, &TMainForm::Button1Click);

  ProgramIcon = picture("ProgramIcon", "product", 280, 69, 218, 77);
  connect(ProgramIcon, &TClickLabel::doubleClicked, this, [this] { Handle(&TMainForm::About1Click); });
}

// The pane is built on paneLines_, the same lines that Printer1Click turns into the printed
// report.
void TMainForm::BuildPane() {
  QWidget* client = centralWidget();
  MemoMsg = Place(new TPaneView(client, paneLines_), 1, 152, 504, 163);
  MemoMsg->setObjectName("MemoMsg");
  MemoMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoMsg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MemoMsg->setFont(SansPoints(8, true));
  QPalette black = MemoMsg->palette();
  black.setColor(QPalette::Text, Qt::black);
  MemoMsg->setPalette(black);

  StatusLine = Place(new QLabel(client), 1, 318, 393, 24);
  StatusLine->setObjectName("StatusLine");
  StatusLine->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  StatusLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  StatusLine->setIndent(4);
  StatusLine->setTextFormat(Qt::PlainText);

  Panel2 = Place(new QFrame(client), 395, 317, 110, 26);
  Panel2->setObjectName("Panel2");
  Gauge = Place(new TGauge(Panel2), 0, 0, 110, 26);
  Gauge->setObjectName("Gauge");

  // The loop runs over the addresses of the member pointers, so each new button is stored in its
  // own member. Both are hidden explicitly, since a child made before its window is shown would
  // otherwise appear with it.
  for (QPushButton** button : {&BtnWritePattern, &Button3}) {
    *button = new QPushButton(client);
    (*button)->hide();
    connect(*button, &QPushButton::clicked, this, [this] { Handle(&TMainForm::ReWritePatternClick); });
  }
  BtnWritePattern->setObjectName("BtnWritePattern");
  Button3->setObjectName("Button3");
}

// An item added here with a shortcut must also go into the list in IsMenuShortcut, or the two
// boxes may keep its key for themselves. Try1 is missing there because it has no shortcut.
void TMainForm::BuildMenu() {
  auto item = [this](QMenu* menu, const char* name, const char* text, QKeySequence shortcut,
                     void (TMainForm::*handler)()) {
    QAction* action = menu->addAction(QString::fromLatin1(text));
    action->setObjectName(name);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [this, handler] { Handle(handler); });
    return action;
  };
  QMenu* file = menuBar()->addMenu("&File");
  Printer1 = item(file, "Printer1", "&Print Result", {}, &TMainForm::Printer1Click);
  Exit1 = item(file, "Exit1", "E&xit", QKeySequence(Qt::ALT | Qt::Key_F4), &TMainForm::Exit1Click);
  QMenu* commands = menuBar()->addMenu("&Commands");
  SearchFix1 = item(commands, "SearchFix1", "F&ix", QKeySequence(Qt::CTRL | Qt::Key_R), &TMainForm::EBSearchFixClick);
  SearchOnly1 =
      item(commands, "SearchOnly1", "&Scan", QKeySequence(Qt::CTRL | Qt::Key_F), &TMainForm::EBSearchOnlyClick);
  WideSearch1 =
      item(commands, "WideSearch1", "&Deep Scan", QKeySequence(Qt::CTRL | Qt::Key_W), &TMainForm::EBWideSearchClick);
  UndoFix1 = item(commands, "UndoFix1", "&Undo Fix", QKeySequence(Qt::CTRL | Qt::Key_Z), &TMainForm::EBUndoFixClick);
  // The program of the file box (no mask) runs under DOSBox on chosen dates, before and after a Fix of a copy.
  Try1 = commands->addAction("T&ry...");
  Try1->setObjectName("Try1");
  connect(Try1, &QAction::triggered, this, [this] {
    const std::string file = ToBytes(EditFile->text());
    // With PROG.EXE in the box, StartTry gets the folder joined with that name; with *.EXE or an
    // empty box it gets an empty path.
    const bool one = !file.empty() && file.find_first_of("*?") == std::string::npos;
    Guarded(this, [this, &file, one] { StartTry(this, one ? JoinPath(ToBytes(EditDir->text()), file) : ""); });
  });
  // "&Scan" has the S: Stop takes the t, and Esc while a run is active (it is disabled otherwise,
  // so Esc is free for the boxes then).
  Stop1 = item(commands, "Stop1", "S&top", QKeySequence(Qt::Key_Escape), &TMainForm::BtnStopClick);
  QMenu* options = menuBar()->addMenu("&Options");
  SetRange1 = item(options, "SetRange1", "S&et Range...", {}, &TMainForm::SetYear1Click);
  Option1 = item(options, "Option1", "&Configuration...", {}, &TMainForm::Option1Click);
  QMenu* help = menuBar()->addMenu("&Help");
  WebSite1 = item(help, "WebSite1", "&Web Site", {}, &TMainForm::WebSite1Click);
  Content1 = item(help, "Content1", "&Contents", QKeySequence(Qt::Key_F1), &TMainForm::HelpContents1Click);
  About1 = item(help, "About1", "&About", {}, &TMainForm::About1Click);
}

// The check after the handler finishes a close that closeEvent refused during a run. The call that
// started the run gets here once the run is over, finds Busy cleared and closes the window. A Stop
// click handled in the middle of the run comes through here too, but still sees Busy set and
// leaves the window open.
void TMainForm::Handle(void (TMainForm::*handler)()) {
  Guarded(this, [this, handler] { (this->*handler)(); });
  if (closeRequested_ && !state_.Busy) close();
}

// Returns true only when the driver line was found. Otherwise the user is asked whether to add it,
// and the result is false after either answer, even when Yes has just installed the driver.
bool TMainForm::FormCreate(bool withSplash) {
  if (withSplash) {
    TSplashForm splash(nullptr);
    // Started before exec(), which does not return until the splash has closed.
    splash.Timer1.start();
    splash.exec();
  }
  // The defaults must be in state_ before the boxes are filled from it. Each setText then writes
  // its text back into state_ through the textChanged connection.
  SetDefaults(state_);
  EditDir->setText(FromBytes(state_.EditDir));
  EditFile->setText(FromBytes(state_.EditFile));
  bool open = false;
  Guarded(this, [this, &open] {
    state_.DriverFound = FindDriverLine();
    if (state_.DriverFound) {
      open = true;
      return;
    }
    const TMsgButton answer =
        ShowMessageBox(nullptr, TMsgKind::Confirm,
                       "Tolvane 2000 Device Driver was not found in C:\\config.sys. Do you want add it now?",
                       TMsgButton::Yes | TMsgButton::No);
    if (answer == TMsgButton::Yes) InstallDriver(state_, state_.StartYear);
  });
  return open;
}

// Switches between idle and running: the commands and settings that must not start during a run go
// off, and Stop1 comes on, which also activates its Esc shortcut. Print, Exit and the items of the
// Help menu are not touched here.
void TMainForm::UpdateCommands(bool busy) {
  for (QToolButton* button : {EBSearchFix, EBSearchOnly, EBWideSearch, EBUndoFix, EBHelp}) button->setEnabled(!busy);
  for (QAction* action : {SearchFix1, SearchOnly1, WideSearch1, UndoFix1, Try1, SetRange1, Option1})
    action->setEnabled(!busy);
  Stop1->setEnabled(busy);
}

// giveBack is declared first, so its destructor runs last, whether the command returns or
// CheckTargetFolder raises an error. The check comes before the command so that a missing folder
// stops it from starting. Scan and Deep follow the same pattern.
void TMainForm::EBSearchFixClick() {
  TGiveBackOnExit giveBack;
  CheckTargetFolder();
  RunSearchCommand(state_, TSearchCommand::Fix);
}
void TMainForm::EBSearchOnlyClick() {
  TGiveBackOnExit giveBack;
  CheckTargetFolder();
  RunSearchCommand(state_, TSearchCommand::Scan);
}
void TMainForm::EBWideSearchClick() {
  TGiveBackOnExit giveBack;
  CheckTargetFolder();
  RunSearchCommand(state_, TSearchCommand::DeepScan);
}
// Locals are destroyed in reverse order, so the sink guard ends before giveBack does, also when
// the folder check raises an error.
void TMainForm::EBUndoFixClick() {
  TGiveBackOnExit giveBack;
  const TInstanceSinkGuard entries(*host_);  // the restored entries for the result window's code view
  CheckTargetFolder();
  RunUndoCommand(state_);
}

// An error raised here leaves the calling handler before its command starts. An empty folder name
// is not checked but passed on to the command as it is.
void TMainForm::CheckTargetFolder() const {
  // A walk over a folder that is not there visits nothing and would look like a run over 0 files.
  // During a run the command does nothing at all (and says nothing).
  if (state_.Busy || state_.EditDir.empty()) return;
  if (!dos::DirectoryExists(state_.EditDir))
    RaiseUserError("Error! Directory \"%s\" does not exist.", {state_.EditDir});
}

// Only asks for the stop; the run ends when it notices the request, not when this method returns.
void TMainForm::BtnStopClick() {
  if (state_.Busy) UserStop();
}

// printer_ is a member, so the choices made in the dialog are still there for the next print.
// Cancelling prints nothing.
void TMainForm::Printer1Click() {
  QPrintDialog dialog(&printer_, this);
  dialog.setObjectName("PrintDialog");
  if (dialog.exec() != QDialog::Accepted) return;
  PrintLines(printer_, ReportLines(paneLines_));
}

void TMainForm::Exit1Click() { close(); }

void TMainForm::SetYear1Click() {
  TYearSetForm form(this);
  // The range the driver line holds, when it is the line this program writes; otherwise the
  // setting (1950 at start).
  form.EditStartYear->setText(QString::number(DriverLineYear().value_or(state_.StartYear)));
  if (form.exec() != QDialog::Accepted) return;
  // The setting is stored before the driver line is written, so it keeps the new year even if the
  // installation raises an error.
  state_.StartYear = form.StartYear();
  InstallDriver(state_, state_.StartYear);
}

// The app:: prefix is needed: inside the class the plain name would find this method, which takes
// no arguments, and not the free function.
void TMainForm::Option1Click() { app::Option1Click(this, state_); }

// An address with "://" goes to the desktop's handler for such links; any other text is taken as
// the name of a page for the help viewer.
void TMainForm::WebSite1Click() {
  const QString address = QString::fromLatin1(kWebSite);
  if (address.contains("://"))
    QDesktopServices::openUrl(QUrl(address));  // the result is the shell's business
  else
    Help().ShowHomeFile(kWebSite);
}

// The viewer is created on first use and then reused, so help_ stays null until help is asked for.
// That is why closeEvent tests it.
THelpViewer& TMainForm::Help() {
  if (!help_) help_ = new THelpViewer(this);
  return *help_;
}

void TMainForm::HelpContents1Click() { Help().ShowContents(); }

void TMainForm::About1Click() {
  TAboutBox about(this);
  about.exec();
}

// Opens the picker at the current target and splits the choice between the two boxes, whose
// textChanged connections update state_. Cancelling leaves both boxes as they were.
void TMainForm::Button1Click() {
  TFilePick pick;
  pick.title = "Define Files And Directories to Scan";
  pick.filters = {{"All Files", {"*.*"}}, {"Executable Files", {"*.EXE", "*.COM", "*.OVL", "*.DLL", "*.LIB", "*.PLB"}}};
  pick.initialDir = PickerDirOf(state_.EditDir);
  pick.fileName = JoinPath(state_.EditDir, state_.EditFile);
  pick.masksAccepted = true;  // the file box takes a mask as its target
  const auto chosen = PickFile(this, pick, ChooseInDialog);
  if (!chosen) return;
  const TPickedFile picked = SplitPicked(*chosen);
  EditFile->setText(FromBytes(picked.name));
  EditDir->setText(FromBytes(picked.dir));
}

void TMainForm::Button2Click() {
  if (auto chosen = PickDirectory(this, state_.EditDir, ChooseInDialog)) EditDir->setText(FromBytes(*chosen));
}

// UpdateCommands does not disable the two buttons that lead here, so the method has to test Busy
// itself.
void TMainForm::ReWritePatternClick() {
  if (state_.Busy) return;  // Seek belongs to the run
  ReWritePattern(Homepath(), state_.Seek);
}

// Tells whether a key belongs to a menu item, without regard to whether the item is enabled;
// eventFilter relies on that to swallow the keys of disabled items. Only an exact match counts:
// Ctrl+R is found through SearchFix1, a plain R is not.
bool TMainForm::IsMenuShortcut(const QKeySequence& keys) const {
  for (const QAction* action : {Printer1, Exit1, SearchFix1, SearchOnly1, WideSearch1, UndoFix1, Stop1, SetRange1,
                                Option1, WebSite1, Content1, About1})
    for (const QKeySequence& shortcut : action->shortcuts())
      if (shortcut.matches(keys) == QKeySequence::ExactMatch) return true;
  return false;
}

// Ctrl+R typed in a box first arrives as a ShortcutOverride. It is ignored and kept from the box,
// so Qt offers it to the menu and Fix starts. During a run Fix is disabled, so the key comes back
// as a KeyPress and is stopped here as well.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  // A box that accepts the override keeps the key for itself; left unaccepted, the key goes to
  // the menu item, also while the item is disabled (then the key does nothing at all).
  // A disabled item's key would reach the box as a key press: it is swallowed.
  // Ctrl+Z is the exception: in a box that has the focus it undoes the typing, as in every text
  // box (Undo Fix restores files without a question); elsewhere it is Undo Fix.
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Must come before the shortcut test: Ctrl+Z is also the shortcut of UndoFix1 and would
    // otherwise be taken from the box.
    if (key->matches(QKeySequence::Undo)) return QMainWindow::eventFilter(watched, event);
    if (IsMenuShortcut(QKeySequence(key->keyCombination()))) {
      event->ignore();
      // True ends the delivery to the box; ignore() alone would still let the box handle the key.
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// A close during a run is refused and only remembered. Handle calls close() again when the run is
// over, and that second event finds Busy cleared and is accepted.
void TMainForm::closeEvent(QCloseEvent* event) {
  if (state_.Busy) {
    // The run goes on until it notices the stop; the program ends when it is over.
    UserStop();
    closeRequested_ = true;
    event->ignore();
    return;
  }
  if (help_) help_->close();
  event->accept();
}

}  // namespace tolvane::app
