// Draws the desktop program's pictures (toolbar, folder, file, product, clock) as PNG files into
// src/app/pictures, each at 1x and at 2x for high-density screens. Run through scripts/draw-pictures.sh; the PNGs are committed, so a build
// needs nothing but Qt.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <functional>

namespace {

using Draw = std::function<void(QPainter&)>;
// The output folder, set in main before the first picture is drawn, because Save builds each path
// from it.
QString gOut;

// Paints at a device pixel ratio: the drawing works in the picture's own units, the image has
// scale times as many pixels (the sharp picture for a 2x screen, not the 1x one enlarged).
QImage Paint(int w, int h, const Draw& draw, int scale) {
  QImage img(w * scale, h * scale, QImage::Format_ARGB32_Premultiplied);
  // Must come before the painter is made, which takes its scaling from the image: 32 x 32 units at
  // scale 2 then cover all 64 x 64 pixels.
  img.setDevicePixelRatio(scale);
  // A new QImage starts with undefined pixels, so whatever the drawing leaves bare has to be
  // cleared first.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  return img;
}

// "name.png" at 1x, "name@2x.png" at 2x: Qt's naming, which QIcon and the tests go by.
void Save(const QImage& img, const QString& name) {
  const int scale = int(img.devicePixelRatio());
  img.save(gOut + "/" + name + (scale > 1 ? QString("@%1x").arg(scale) : QString()) + ".png");
}

constexpr int kScales[] = {1, 2};

// The highlighted look: the same picture, lighter and a little warmer.
QImage Hot(QImage img) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      QColor c = QColor::fromRgba(img.pixel(x, y));
      if (c.alpha() == 0) continue;
      // Raises the HSV value by a quarter, so pure black stays black. Fully transparent pixels are
      // skipped above and remain so.
      c = c.lighter(125);
      img.setPixelColor(x, y, c);
    }
  return img;
}

// The disabled look: grey, faint.
QImage Grey(QImage img) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      QColor c = QColor::fromRgba(img.pixel(x, y));
      if (c.alpha() == 0) continue;
      // Squeezes the grey range into 128..213: black gives 128, white 128 + 255 / 3 = 213. With
      // the alpha halved, the picture loses both contrast and weight.
      int g = 128 + qGray(c.rgb()) / 3;
      img.setPixelColor(x, y, QColor(g, g, g, c.alpha() / 2));
    }
  return img;
}

// Writes the plain and "_hot" looks at both scales, four files in all, or six with "_off". Hot and
// Grey take their image by value, so each starts from the plain picture and not from the other's
// result.
void Tool(const QString& name, const Draw& draw, bool withDisabled = false) {
  for (int scale : kScales) {
    QImage img = Paint(32, 32, draw, scale);
    Save(img, name);
    Save(Hot(img), name + "_hot");
    if (withDisabled) Save(Grey(img), name + "_off");
  }
}

void Picture(const QString& name, int w, int h, const Draw& draw) {
  for (int scale : kScales) Save(Paint(w, h, draw, scale), name);
}

// The rim, marks and hands are placed in proportion to r, so one routine serves the 57 unit dial
// of the product picture and the 29 unit one of the clock.
void ClockFace(QPainter& p, QRectF r, bool secondHand) {
  p.setPen(QPen(QColor(40, 40, 90), r.width() / 16));
  p.setBrush(QColor(250, 250, 235));
  p.drawEllipse(r);
  QPointF c = r.center();
  double rad = r.width() / 2;
  p.setPen(QPen(QColor(40, 40, 90), 1));
  for (int i = 0; i < 12; ++i) {
    // The angle runs clockwise from twelve. As y grows downwards, the cosine is negated: i = 3
    // gives the direction (1, 0), three o'clock.
    double a = i * M_PI / 6;
    p.drawLine(c + QPointF(std::sin(a), -std::cos(a)) * rad * 0.78, c + QPointF(std::sin(a), -std::cos(a)) * rad * 0.9);
  }
  p.setPen(QPen(Qt::black, rad / 7, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c, c + QPointF(rad * 0.35, -rad * 0.3));  // hour hand at ten past ten
  p.setPen(QPen(Qt::black, rad / 10, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c, c + QPointF(-rad * 0.55, -rad * 0.45));
  if (secondHand) {
    // The floor keeps the hand visible on a small dial: a radius of 14.5 would give a width of 0.9
    // and gets 1, while 28.5 gives about 1.8.
    p.setPen(QPen(Qt::red, std::max(1.0, rad / 16), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c - QPointF(0, -rad * 0.15), c + QPointF(0.2 * rad, rad * 0.75));
  }
}

// Leaves its own pen, brush and font set on the painter, so a drawing that goes on after it must
// choose its own.
void Chip(QPainter& p) {  // an executable: a small chip with legs
  p.setPen(QPen(QColor(30, 30, 30), 1));
  p.setBrush(QColor(60, 60, 70));
  p.drawRoundedRect(QRectF(7, 9, 18, 16), 2, 2);
  p.setPen(QPen(QColor(170, 170, 170), 1.4));
  for (int i = 0; i < 4; ++i) {
    p.drawLine(QPointF(10 + i * 4, 9), QPointF(10 + i * 4, 5));
    p.drawLine(QPointF(10 + i * 4, 25), QPointF(10 + i * 4, 29));
  }
  p.setPen(QColor(255, 220, 80));
  QFont f("DejaVu Sans", 6, QFont::Bold);
  p.setFont(f);
  p.drawText(QRectF(7, 9, 18, 16), Qt::AlignCenter, "99");
}

// The fill is partly transparent, so what was drawn before shows through the glass; callers
// therefore draw the chip first. The handle starts at 0.7 r on both axes, which is just about on
// the rim at 45 degrees.
void Lens(QPainter& p, QPointF c, double r, QColor rim) {
  p.setPen(QPen(rim, 3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(QColor(190, 225, 255, 170));
  p.drawEllipse(c, r, r);
  p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 1.6, r * 1.6));
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform when the application object is made, so this has to be set before it.
  // The offscreen platform needs no display, and the application object is needed for drawing
  // text.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  gOut = argc > 1 ? argv[1] : "src/app/pictures";
  QDir().mkpath(gOut);

  Tool("fix", [](QPainter& p) {  // chip with a wrench
    Chip(p);
    p.setPen(QPen(QColor(200, 60, 20), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 27), QPointF(27, 14));
    p.setBrush(Qt::NoBrush);
    // Arc angles count in sixteenths of a degree, counterclockwise from three o'clock. Starting at
    // 200 and sweeping 260 leaves a gap of 100 degrees at the upper left, the wrench's jaw. The
    // circle's lowest point is (27, 14), where the handle ends.
    p.drawArc(QRectF(23, 6, 8, 8), 200 * 16, 260 * 16);
  });
  Tool("scan", [](QPainter& p) {
    Chip(p);
    Lens(p, QPointF(19, 15), 6, QColor(20, 70, 160));
  });
  Tool("deep", [](QPainter& p) {
    Chip(p);
    Lens(p, QPointF(14, 13), 5, QColor(20, 120, 60));
    Lens(p, QPointF(21, 18), 5, QColor(20, 70, 160));
  });
  Tool("undo", [](QPainter& p) {
    Chip(p);
    QPainterPath arrow;
    arrow.moveTo(24, 22);
    arrow.cubicTo(28, 10, 14, 4, 8, 12);
    p.setPen(QPen(QColor(30, 130, 40), 3, Qt::SolidLine, Qt::RoundCap));
    // drawPath also fills an open path, so the chip's dark brush would otherwise fill the curve's
    // inside.
    p.setBrush(Qt::NoBrush);
    p.drawPath(arrow);
    p.setBrush(QColor(30, 130, 40));
    // Without this the three unit pen of the curve would outline the arrow head and make it
    // thicker.
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(3, 9), QPointF(11, 7), QPointF(9, 16)}));
  });
  Tool("stop", [](QPainter& p) {
    QPolygonF octagon;
    for (int i = 0; i < 8; ++i) {
      // Starting an eighth of a half turn round puts flat sides, not corners, at the top, bottom,
      // left and right.
      double a = M_PI / 8 + i * M_PI / 4;
      octagon << QPointF(16 + 14 * std::cos(a), 16 + 14 * std::sin(a));
    }
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(QColor(200, 20, 20));
    p.drawPolygon(octagon);
    p.setPen(Qt::white);
    p.setFont(QFont("DejaVu Sans", 6, QFont::Bold));
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, "STOP");
  }, true);
  Tool("help", [](QPainter& p) {
    p.setPen(QPen(QColor(20, 50, 140), 1.5));
    p.setBrush(QColor(60, 110, 210));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setPen(Qt::white);
    p.setFont(QFont("DejaVu Serif", 16, QFont::Bold));
    p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, "?");
  });

  Picture("folder", 42, 35, [](QPainter& p) {  // a folder
    p.setPen(QPen(QColor(140, 100, 20), 1));
    p.setBrush(QColor(230, 180, 60));
    p.drawRoundedRect(QRectF(3, 6, 16, 8), 2, 2);
    // Overlaps the lower part of the tab, 10 to 14, so that the tab seems to grow out of the
    // folder.
    p.drawRoundedRect(QRectF(3, 10, 36, 22), 2, 2);
    p.setBrush(QColor(250, 210, 100));
    p.drawPolygon(QPolygonF({QPointF(7, 15), QPointF(40, 15), QPointF(36, 32), QPointF(3, 32)}));
  });
  Picture("file", 29, 35, [](QPainter& p) {  // a file with a folded corner
    p.setPen(QPen(QColor(80, 80, 80), 1));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(3, 2), QPointF(19, 2), QPointF(26, 9), QPointF(26, 33), QPointF(3, 33)}));
    p.setBrush(QColor(210, 210, 210));
    p.drawPolygon(QPolygonF({QPointF(19, 2), QPointF(19, 9), QPointF(26, 9)}));
    p.setPen(QColor(60, 90, 170));
    // Draws four text lines, at 14, 18, 22 and 26; the next would be 30, beyond the limit.
    for (int y = 14; y <= 28; y += 4) p.drawLine(7, y, 22, y);
  });
  Picture("product", 218, 77, [](QPainter& p) {  // the product picture
    QLinearGradient g(0, 0, 218, 77);
    g.setColorAt(0, QColor(0, 40, 110));
    g.setColorAt(1, QColor(0, 110, 150));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, 217, 76), 6, 6);
    ClockFace(p, QRectF(10, 10, 57, 57), true);
    p.setPen(Qt::white);
    p.setFont(QFont("DejaVu Serif", 17, QFont::Bold));
    p.drawText(QRectF(74, 6, 140, 36), Qt::AlignLeft | Qt::AlignVCenter, "Tolvane");
    p.setPen(QColor(255, 215, 70));
    p.setFont(QFont("DejaVu Sans", 22, QFont::Black));
    p.drawText(QRectF(74, 36, 140, 36), Qt::AlignLeft | Qt::AlignVCenter, "2000");
  });
  // The inset leaves room for the rim, which is 29 / 16 = 1.8 wide and reaches 0.9 beyond the
  // circle, so it is not cut at the picture's edge.
  Picture("clock", 32, 32, [](QPainter& p) { ClockFace(p, QRectF(1.5, 1.5, 29, 29), true); });
  return 0;
}
