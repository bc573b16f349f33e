// Renders every icon and library picture onto one sheet for review by eye.
// Usage: almanaquia_contact_sheet [output.png] [zoom]

#include "resources/Icons.h"
#include "resources/LibraryPictures.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

struct Row {
    QString label;
    std::function<QPixmap(int)> at;
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/contact-sheet.png");
    const int zoom = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 1;

    std::vector<Row> rows;
    for (int i = 0; i < resources::kTreeIconCount; ++i)
        rows.push_back({QStringLiteral("tree %1").arg(i), [i](int s) { return resources::treePixmap(i, s); }});
    for (const QString& name : resources::commandIconNames())
        rows.push_back({name.mid(5), [name](int s) { return resources::commandIcon(name).pixmap(s); }});
    rows.push_back({QStringLiteral("(disabled) Salvar"),
                    [](int s) { return resources::commandIcon(QStringLiteral("Menu_Salvar")).pixmap(s, QIcon::Disabled); }});
    rows.push_back({QStringLiteral("app"), [](int s) { return resources::appIcon().pixmap(s); }});
    for (int n = 0; n <= 5; ++n)
        rows.push_back({QStringLiteral("book0%1").arg(n), [n](int s) { return resources::bookFrame(n).pixmap(s); }});
    rows.push_back({QStringLiteral("bookDisabled"), [](int s) { return resources::bookDisabled().pixmap(s); }});

    const int sizes[] = {16, 22, 24, 32, 48};
    const int cell = 56, labelW = 170, cols = 2;
    const int perCol = static_cast<int>((rows.size() + cols - 1) / cols);
    const int colW = labelW + 2 * 5 * cell;
    const int iconsH = perCol * cell + 20;

    std::vector<QImage> pictures;
    int picW = 0, picH = 0, x = 0, rowH = 0;
    const int sheetW = cols * colW;
    for (const QString& name : resources::libraryPictureNames()) {
        QImage img = resources::libraryPicture(name);
        pictures.push_back(img);
        if (x + img.width() + 10 > sheetW) {
            picH += rowH + 24;
            x = 0;
            rowH = 0;
        }
        x += img.width() + 10;
        rowH = std::max(rowH, img.height());
        picW = std::max(picW, x);
    }
    picH += rowH + 24;

    QImage sheet(sheetW, iconsH + picH + 10, QImage::Format_RGB32);
    sheet.fill(QColor(0xcf, 0xd8, 0xdc));
    QPainter p(&sheet);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    p.setFont(f);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int c = static_cast<int>(i) / perCol, r = static_cast<int>(i) % perCol;
        const int ox = c * colW, oy = 10 + r * cell;
        p.setPen(Qt::black);
        p.drawText(QRect(ox + 6, oy, labelW - 6, cell), Qt::AlignVCenter, rows[i].label);
        for (int dark = 0; dark < 2; ++dark) {
            for (int k = 0; k < 5; ++k) {
                const QRect box(ox + labelW + (dark * 5 + k) * cell, oy, cell, cell);
                p.fillRect(box, dark ? QColor(0x2b, 0x2b, 0x2b) : QColor(0xfa, 0xfa, 0xfa));
                const QPixmap pm = rows[i].at(sizes[k]);
                p.drawPixmap(box.x() + (cell - pm.width()) / 2, box.y() + (cell - pm.height()) / 2, pm);
            }
        }
    }
    // the small pictures that are not square icons
    p.drawPixmap(sheetW - 200, iconsH - 60, resources::arrowButton());
    p.drawPixmap(sheetW - 170, iconsH - 60, resources::protectionKey());
    p.drawPixmap(sheetW - 120, iconsH - 60, resources::statusDot(true));
    p.drawPixmap(sheetW - 100, iconsH - 60, resources::statusDot(false));

    x = 0;
    int y = iconsH;
    rowH = 0;
    const QStringList names = resources::libraryPictureNames();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const QImage& img = pictures[i];
        if (x + img.width() + 10 > sheetW) {
            y += rowH + 24;
            x = 0;
            rowH = 0;
        }
        p.setPen(Qt::black);
        p.drawText(QPoint(x + 10, y + 14), names[static_cast<int>(i)]);
        p.drawImage(x + 10, y + 20, img);
        x += img.width() + 10;
        rowH = std::max(rowH, img.height());
    }
    p.end();
    if (zoom > 1)
        sheet = sheet.scaled(sheet.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return sheet.save(out) ? 0 : 1;
}
