// The pictures at 2x: each is drawn for a screen of device pixel ratio 2, and the toolbar, the
// folder and file pictures and the boxes' pictures hand that drawing out, not the 1x enlarged.
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "AppFixture.h"
#include "app/MainForm.h"
#include "app/Pictures.h"

using namespace tolvane;
using namespace tolvane::app;
using tolvane::test::TAppDrive;

namespace {
// QImage's == can fail on pixel format alone, so both helpers convert to the same one before any
// comparison. A PNG may load as a palette image, while a pixmap hands back its own format.
QImage Drawn(const QString& file) {
  return QImage(":/pictures/" + file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
QImage Given(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }
}  // namespace

// The expected side is read straight from the picture files, the actual side comes from the icon
// or pixmap the program hands out. Comparing whole images tells a real 2x drawing from an enlarged
// 1x one, which would have the right size too.
class TPicturesTest : public QObject {
  Q_OBJECT
 private slots:
  void EveryPictureIsDrawnAtTwiceItsSize() {
    const QStringList files = QDir(":/pictures").entryList({"*.png"});
    int pairs = 0;
    for (const QString& file : files) {
      if (file.contains("@2x")) continue;
      const QString twice = QString(file).replace(".png", "@2x.png");
      QVERIFY2(files.contains(twice), qPrintable(file + " has no 2x drawing"));
      // QImage::size counts real pixels, so a 32 x 32 picture needs a 64 x 64 partner.
      QCOMPARE(QImage(":/pictures/" + twice).size(), QImage(":/pictures/" + file).size() * 2);
      ++pairs;
    }
    // A missing resource folder lists no files, and the loop would then pass without checking one.
    QVERIFY(pairs > 0);
  }

  void ToolbarIconsOfferTheir2xDrawing_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("picture");
    // The first entry spells out std::pair so that the list's element type can be deduced; the
    // others are converted to it.
    for (const auto& [button, picture] : {std::pair{"EBSearchFix", "fix"},
                                          {"EBSearchOnly", "scan"},
                                          {"EBWideSearch", "deep"},
                                          {"EBUndoFix", "undo"},
                                          {"EBStop", "stop"},
                                          {"EBHelp", "help"}})
      QTest::newRow(button) << QString(button) << QString(picture);
  }
  void ToolbarIconsOfferTheir2xDrawing() {
    QFETCH(QString, button);
    QFETCH(QString, picture);
    TAppDrive drive;
    // FormCreate is not called here, so the icons must be in place once the form is constructed.
    TMainForm form;
    auto* tool = form.findChild<QToolButton*>(button);
    QVERIFY(tool);
    const QIcon icon = tool->icon();
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    QVERIFY(icon.availableSizes().contains(QSize(64, 64)));
    const std::pair<QIcon::Mode, QString> looks[] = {
        {QIcon::Normal, picture}, {QIcon::Active, picture + "_hot"}, {QIcon::Disabled, picture + "_off"}};
    for (const auto& [mode, file] : looks) {
      if (!QFile::exists(":/pictures/" + file + ".png")) continue;  // Qt greys the normal one
      // The size asked for is in device-independent units: 32 x 32 at ratio 2.0 has to yield 64 x
      // 64 pixels.
      const QPixmap sharp = icon.pixmap(QSize(32, 32), 2.0, mode);
      QCOMPARE(sharp.devicePixelRatio(), 2.0);
      QCOMPARE(sharp.size(), QSize(64, 64));
      QVERIFY2(Given(sharp) == Drawn(file + "@2x.png"), qPrintable(file + " at 2x is not its 2x drawing"));
      // At ratio 1 the icon must give the 1x drawing, not the 2x one shrunk.
      QVERIFY(Given(icon.pixmap(QSize(32, 32), 1.0, mode)) == Drawn(file + ".png"));
    }
  }

  void PicturesForEachDensity_data() {
    QTest::addColumn<QString>("picture");
    for (const char* picture : {"folder", "file", "product", "clock"}) QTest::newRow(picture) << QString(picture);
  }
  void PicturesForEachDensity() {
    QFETCH(QString, picture);
    for (const qreal ratio : {1.0, 1.25, 2.0, 3.0}) {
      const QPixmap pixmap = PicturePixmap(picture, ratio);
      // Ratios from 1.5 up take the 2x drawing: 1.25 stays at 1, and 3.0 gets 2 because no larger
      // drawing is expected.
      const int scale = ratio >= 1.5 ? 2 : 1;
      QCOMPARE(pixmap.devicePixelRatio(), qreal(scale));
      // The size on screen stays that of the 1x picture, so layouts don't shift with the density.
      QCOMPARE(pixmap.deviceIndependentSize().toSize(), QImage(":/pictures/" + picture + ".png").size());
      QVERIFY(Given(pixmap) == Drawn(picture + (scale == 2 ? "@2x.png" : ".png")));
    }
  }

  // The window's own pictures come from the same place, at the screen's density.
  void TheWindowShowsThePictures() {
    TAppDrive drive;
    TMainForm form;
    for (const char* name : {"Image1", "Image2", "ProgramIcon"}) {
      auto* label = form.findChild<QLabel*>(name);
      QVERIFY(label);
      const QPixmap shown = label->pixmap();
      QVERIFY(!shown.isNull());
      // The same 1.5 threshold as above, applied to the ratio the test happens to run at.
      QCOMPARE(shown.devicePixelRatio(), qApp->devicePixelRatio() >= 1.5 ? 2.0 : 1.0);
      QCOMPARE(shown.deviceIndependentSize().toSize(), label->size());
    }
    QVERIFY(form.windowIcon().availableSizes().contains(QSize(64, 64)));
    // The window's icon is the launcher's: the installed icon's own pixels at each size.
    for (const int size : {16, 48, 256}) {
      // Read from the source tree, not from the resources, so the test needs that folder when it
      // runs.
      const QImage launcher(QString(TOLVANE_SOURCE_DIR "/packaging/icons/tolvane2000-%1.png").arg(size));
      QVERIFY(!launcher.isNull());
      QCOMPARE(form.windowIcon()
                   .pixmap(QSize(size, size), 1.0)
                   .toImage()
                   .convertToFormat(QImage::Format_ARGB32_Premultiplied),
               launcher.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
  }
};

// Registered under its class name, so test_app TPicturesTest runs this class alone.
TOLVANE_APP_TEST(TPicturesTest)
#include "PicturesTest.moc"
