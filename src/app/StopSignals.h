#pragma once
// SIGTERM (the session ends, `kill`) and SIGHUP (the terminal that started the program closes)
// close the main window as the user would: a run is stopped as Stop stops it, at its next event
// point, and the program ends once the run is over; no signal ends it inside an entry or a write.
// A box open at that moment is closed as if closed otherwise (its Cancel).
#include <QObject>

class QSocketNotifier;
class QWidget;

namespace tolvane::app {

class TStopSignals : public QObject {
 public:
  // Handles both signals until destroyed (then they end the program again).
  explicit TStopSignals(QWidget& window);
  ~TStopSignals() override;
  TStopSignals(const TStopSignals&) = delete;
  TStopSignals& operator=(const TStopSignals&) = delete;

 private:
  void Arrived();

  QWidget& window_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tolvane::app
