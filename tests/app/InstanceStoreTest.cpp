// The result window's instances, packed by pane line: each comes back as it was put, a line
// without one gives nothing, a line given again keeps its latest, and Clear forgets them all.
#include <QTest>

#include "AppFixture.h"
#include "app/InstanceStore.h"

using namespace tolvane;
using namespace tolvane::app;

namespace {
TInstanceView View(const std::string& file, std::int64_t position, int number) {
  TInstanceView view;
  view.FileName = file;
  view.Position = position;
  view.Hit = 3;
  view.MatchLen = 4;
  view.Before = {0x90, 0x90, 0x90, 0xB4, 0x2A, 0xCD, 0x21, 0x00};
  view.After = {0x90, 0x90, 0x90, 0xB4, 0x2A, 0xCD, 0x22, 0x00};
  view.RecordName = "GETDATE";
  view.Number = number;
  view.Changed = number % 2 == 0;
  return view;
}

bool Same(const TInstanceView& a, const TInstanceView& b) {
  return a.FileName == b.FileName && a.Position == b.Position && a.Hit == b.Hit && a.MatchLen == b.MatchLen &&
         a.Before == b.Before && a.After == b.After && a.RecordName == b.RecordName && a.Number == b.Number &&
         a.Changed == b.Changed;
}
}  // namespace

class TInstanceStoreTest : public QObject {
  Q_OBJECT
 private slots:
  void InstancesComeBackByTheirLine() {
    TInstanceStore store;
    const TInstanceView first = View("C:\\DEMO\\A.EXE", 0x1234, 1);
    TInstanceView empty;  // no bytes, no names
    empty.Number = 2;
    const TInstanceView third = View(std::string(300, 'X'), (std::int64_t{1} << 40) + 7, 3);
    store.Put(3, first);
    store.Put(5, empty);
    store.Put(9, third);
    QCOMPARE(store.Size(), std::size_t(3));
    QVERIFY(store.Get(3) && Same(*store.Get(3), first));
    QVERIFY(store.Get(5) && Same(*store.Get(5), empty));
    QVERIFY(store.Get(9) && Same(*store.Get(9), third));
    for (int line : {-1, 0, 4, 6, 10}) QVERIFY(!store.Get(line));

    const TInstanceView again = View("C:\\DEMO\\B.EXE", 99, 4);
    store.Put(9, again);  // the same line: its latest instance
    QVERIFY(Same(*store.Get(9), again));
    QCOMPARE(store.Size(), std::size_t(3));

    store.Clear();
    QCOMPARE(store.Size(), std::size_t(0));
    QVERIFY(!store.Get(3));
    store.Put(0, first);  // usable again
    QVERIFY(Same(*store.Get(0), first));
  }
};

TOLVANE_APP_TEST(TInstanceStoreTest)
#include "InstanceStoreTest.moc"
