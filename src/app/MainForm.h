#pragma once
// TMainForm: the program's one main window. The toolbar, the menu, the two target boxes, the
// message pane, the status line and the percent bar; it owns the settings and Busy, and every
// command is one of its handlers, run inside Guarded.
#include <QMainWindow>
#include <QPrinter>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Pickers.h"
#include "host/Host.h"
#include "settings/MainState.h"

class QAction;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace tolvane::app {

class TClickLabel;
class TDblClickEdit;
class TGauge;
class THelpViewer;
class TMainHost;
class TPaneView;

// The maker's web address: by default the manual that ships in the program folder, which the
// program's own viewer shows (a name without "://" is a file of the home directory); a web
// address goes to the desktop's browser.
inline constexpr const char* kWebSite = "TOLV2000.HLP";

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // Splash (when asked for), the defaults, and the driver gate. False when the program is to end
  // (the driver line was missing: asked, maybe installed, and the window is never used).
  bool FormCreate(bool withSplash = true);

  TMainState& State() { return state_; }
  const std::vector<std::string>& PaneLines() const { return paneLines_; }
  QPrinter& Printer() { return printer_; }
  bool CloseRequested() const { return closeRequested_; }

  void UpdateCommands(bool busy);

  // Handlers.
  void EBSearchFixClick();
  void EBSearchOnlyClick();
  void EBWideSearchClick();
  void EBUndoFixClick();
  void BtnStopClick();
  void Printer1Click();
  void Exit1Click();
  void SetYear1Click();
  void Option1Click();
  void WebSite1Click();
  void HelpContents1Click();
  void About1Click();
  void Button1Click();
  void Button2Click();
  // Pattern.Sav -> Pattern.RVX and Search.Sav -> Search.RVX; reached only through the two
  // buttons that are never shown.
  void ReWritePatternClick();

  // Controls.
  QFrame* Panel1;
  QToolButton* EBSearchFix;
  QToolButton* EBSearchOnly;
  QToolButton* EBWideSearch;
  QToolButton* EBUndoFix;
  QToolButton* EBStop;
  QToolButton* EBHelp;
  TClickLabel* Image1;
  TDblClickEdit* EditDir;
  QToolButton* Button2;
  TClickLabel* Image2;
  TDblClickEdit* EditFile;
  QToolButton* SpeedButton1;
  TClickLabel* ProgramIcon;
  TPaneView* MemoMsg;
  QLabel* StatusLine;
  QFrame* Panel2;
  TGauge* Gauge;
  QPushButton* BtnWritePattern;  // never visible
  QPushButton* Button3;          // never visible
  // Menu items.
  QAction* Printer1;
  QAction* Exit1;
  QAction* SearchFix1;
  QAction* SearchOnly1;
  QAction* WideSearch1;
  QAction* UndoFix1;
  QAction* Try1;
  QAction* Stop1;
  QAction* SetRange1;
  QAction* Option1;
  QAction* WebSite1;
  QAction* Content1;
  QAction* About1;
  // Answers the two pickers' dialogs; a test hands in its own.
  TChooseInDialog ChooseInDialog = ChooseByExec;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The menu's shortcuts win over the target boxes' own keys, but for Ctrl+Z: it undoes the typing.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TMainHost;
  void BuildToolbar();
  void BuildTargetBoxes();
  void BuildPane();
  void BuildMenu();
  QToolButton* ToolButton(const char* name, const char* picture, const char* text, const char* hint, int left,
                          void (TMainForm::*handler)());
  // Runs a handler inside Guarded; a close asked for during a run ends the program afterwards.
  void Handle(void (TMainForm::*handler)());
  THelpViewer& Help();
  // Raises the user error of a target folder that is not there (outside a run).
  void CheckTargetFolder() const;
  bool IsMenuShortcut(const QKeySequence& keys) const;

  TMainState state_;
  std::vector<std::string> paneLines_;
  QPrinter printer_;
  bool closeRequested_ = false;
  THelpViewer* help_ = nullptr;
  std::unique_ptr<TMainHost> host_;
  std::unique_ptr<THostGuard> hostGuard_;
};

}  // namespace tolvane::app
