#include "resources/Icons.h"
#include "resources/LibraryPictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <QtTest>

#include <cmath>

namespace {

const int kSizes[] = {16, 22, 24, 32};

// Share of pixels that are not (almost) transparent.
double coverage(const QImage& img)
{
    int opaque = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            opaque += qAlpha(img.pixel(x, y)) > 128;
    return double(opaque) / (img.width() * img.height());
}

// Mean colour of the opaque pixels in the middle of the icon, where a gem shows its own colour.
QColor centreColour(const QImage& img)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    const int lo = img.width() / 4, hi = img.width() * 3 / 4;
    for (int y = lo; y < hi; ++y)
        for (int x = lo; x < hi; ++x) {
            const QRgb c = img.pixel(x, y);
            if (qAlpha(c) < 250)
                continue;
            r += qRed(c);
            g += qGreen(c);
            b += qBlue(c);
            ++n;
        }
    if (n == 0)
        return {};
    return QColor(int(r / n), int(g / n), int(b / n));
}

double distance(const QColor& a, const QColor& b)
{
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

double saturation(const QImage& img)
{
    double s = 0;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = QColor::fromRgba(img.pixel(x, y));
            if (c.alpha() > 128) {
                s += c.hsvSaturationF();
                ++n;
            }
        }
    return n ? s / n : 0;
}

QImage image(const QPixmap& pm)
{
    return pm.toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

class IconsTest : public QObject {
    Q_OBJECT

private slots:
    void treeIconsAreDrawnAtEverySize();
    void commandIconsAreDrawnAtEverySize_data();
    void commandIconsAreDrawnAtEverySize();
    void unknownNamesAndIndexesGiveNullIcons();
    void commandIconsAreAllDifferentPictures();
    void priorityGemsShowTheirOwnColour();
    void smallPicturesHaveTheirSizesAndMeaning();
    void bookFramesAnimateAndTheDisabledIconIsGrey();
    void disabledModeIsGreyedOut();

    void libraryHoldsTheNamesTheWindowsLoad();
    void libraryPicturesAre24BitBmpsOfTheirSize();
    void monthPicturesDifferFromEachOther();
    void bindingStripTilesVertically();
};

void IconsTest::treeIconsAreDrawnAtEverySize()
{
    for (int i = 0; i < resources::kTreeIconCount; ++i) {
        QVERIFY2(!resources::treeIcon(i).isNull(), qPrintable(QString::number(i)));
        for (int s : kSizes) {
            const QPixmap pm = resources::treePixmap(i, s);
            QCOMPARE(pm.size(), QSize(s, s));
            QVERIFY2(coverage(image(pm)) > 0.3, qPrintable(QStringLiteral("tree %1 at %2").arg(i).arg(s)));
            QCOMPARE(resources::treeIcon(i).pixmap(s).size(), QSize(s, s));
        }
    }
    // the three time-node clocks are told apart by their tint
    const QColor past = centreColour(image(resources::treePixmap(1, 32)));
    const QColor today = centreColour(image(resources::treePixmap(2, 32)));
    const QColor future = centreColour(image(resources::treePixmap(3, 32)));
    QVERIFY(image(resources::treePixmap(1, 32)) != image(resources::treePixmap(2, 32)));
    QVERIFY(image(resources::treePixmap(2, 32)) != image(resources::treePixmap(3, 32)));
    QVERIFY(future.blue() > future.red());
    QVERIFY(today.red() > today.blue());
    QVERIFY(past.hsvSaturation() < today.hsvSaturation());
}

void IconsTest::commandIconsAreDrawnAtEverySize_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name :
         {"Menu_Novo", "Menu_Abrir", "Menu_Salvar", "Menu_SalvarComo", "Menu_ConfImpressora",
          "Menu_Imprimir", "Menu_Fechar", "Menu_Inserir", "Menu_Alterar", "Menu_Deletar",
          "Menu_InserirPeriodica", "Menu_RemoverLote", "Menu_Catalogo", "Menu_SempreExpandida",
          "Menu_SempreFechada", "Menu_Manual", "Menu_FasesLua", "Menu_IrDataAtual",
          "Menu_LegendadePrioridades", "Menu_ProtegerArquivo", "Menu_DesprotegerArquivo"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void IconsTest::commandIconsAreDrawnAtEverySize()
{
    QFETCH(QString, name);
    const QIcon icon = resources::commandIcon(name);
    QVERIFY(!icon.isNull());
    for (int s : kSizes) {
        const QPixmap pm = icon.pixmap(s);
        QCOMPARE(pm.size(), QSize(s, s));
        QVERIFY2(coverage(image(pm)) > 0.2, qPrintable(QString::number(s)));
    }
}

void IconsTest::unknownNamesAndIndexesGiveNullIcons()
{
    QVERIFY(resources::commandIcon(QStringLiteral("Menu_Nada")).isNull());
    QVERIFY(resources::commandIcon(QString()).isNull());
    QVERIFY(resources::commandIcon(QStringLiteral("menu_novo")).isNull());
    // internal drawing keys are not actions
    QVERIFY(resources::commandIcon(QStringLiteral("tree/1")).isNull());
    QVERIFY(resources::commandIcon(QStringLiteral("app")).isNull());
    QVERIFY(resources::treeIcon(-1).isNull());
    QVERIFY(resources::treeIcon(resources::kTreeIconCount).isNull());
    QVERIFY(resources::treePixmap(14).isNull());
    QVERIFY(resources::treePixmap(0, 0).isNull());
    QVERIFY(resources::treePixmap(0, -16).isNull());
    QVERIFY(resources::bookFrame(-1).isNull());
    QVERIFY(resources::bookFrame(6).isNull());
    QVERIFY(!resources::priorityColor(3).isValid());
    QVERIFY(!resources::priorityColor(14).isValid());
}

void IconsTest::commandIconsAreAllDifferentPictures()
{
    const QStringList names = resources::commandIconNames();
    QCOMPARE(names.size(), 21);
    QList<QImage> seen;
    for (const QString& name : names) {
        const QImage img = image(resources::commandIcon(name).pixmap(24));
        for (int j = 0; j < seen.size(); ++j)
            QVERIFY2(img != seen[j], qPrintable(name + QStringLiteral(" looks like ") + names[j]));
        seen << img;
    }
}

void IconsTest::priorityGemsShowTheirOwnColour()
{
    const char* names[] = {"BRANCA", "AZUL", "VERDE", "AMARELA", "VERMELHA",
                           "LARANJA", "ROSA", "MARROM", "TEAL", "PRETA"};
    const QColor expected[] = {QColor(255, 255, 255), QColor(0, 90, 220), QColor(0, 150, 50),
                               QColor(245, 210, 20), QColor(220, 30, 30), QColor(255, 140, 0),
                               QColor(255, 105, 180), QColor(139, 69, 19), QColor(0, 128, 128),
                               QColor(0, 0, 0)};
    QCOMPARE(resources::priorityColor(12), QColor(0x00, 0x80, 0x80));
    for (int s : {16, 32}) {
        QColor seen[10];
        for (int i = 0; i < 10; ++i)
            seen[i] = centreColour(image(resources::treePixmap(4 + i, s)));
        for (int i = 0; i < 10; ++i) {
            // nearer to its own colour than to any other priority colour
            int nearest = 0;
            for (int j = 1; j < 10; ++j)
                if (distance(seen[i], expected[j]) < distance(seen[i], expected[nearest]))
                    nearest = j;
            QVERIFY2(nearest == i, qPrintable(QStringLiteral("%1 at %2 px reads as %3 (%4)")
                                                  .arg(names[i]).arg(s).arg(names[nearest], seen[i].name())));
            for (int j = 0; j < i; ++j)
                QVERIFY2(distance(seen[i], seen[j]) > 60,
                         qPrintable(QStringLiteral("%1 and %2 at %3 px").arg(names[i], names[j]).arg(s)));
        }
    }
}

void IconsTest::smallPicturesHaveTheirSizesAndMeaning()
{
    QCOMPARE(resources::protectionKey().size(), QSize(32, 32));
    QVERIFY(coverage(image(resources::protectionKey())) > 0.15);

    // The arrow picture is clicked by halves: each half must carry its own arrow.
    const QImage arrow = image(resources::arrowButton());
    QCOMPARE(arrow.size(), QSize(16, 32));
    auto darkRows = [&](int y0, int y1) {
        QList<int> widths;
        for (int y = y0; y < y1; ++y) {
            int n = 0;
            for (int x = 3; x < 13; ++x)
                n += qGray(arrow.pixel(x, y)) < 80 && qAlpha(arrow.pixel(x, y)) > 200;
            if (n > 0)
                widths << n;
        }
        return widths;
    };
    const QList<int> up = darkRows(1, 15), down = darkRows(17, 31);
    QVERIFY(up.size() >= 4 && down.size() >= 4);
    QVERIFY2(up.first() < up.last(), "upper arrow points up");      // narrow tip on top
    QVERIFY2(down.first() > down.last(), "lower arrow points down");

    const QImage red = image(resources::statusDot(true));
    const QImage green = image(resources::statusDot(false));
    QCOMPARE(red.size(), QSize(12, 12));
    QCOMPARE(green.size(), QSize(12, 12));
    const QColor r = QColor::fromRgba(red.pixel(6, 6)), g = QColor::fromRgba(green.pixel(6, 6));
    QVERIFY(r.red() > 2 * r.green());
    QVERIFY(g.green() > 2 * g.red());
}

void IconsTest::bookFramesAnimateAndTheDisabledIconIsGrey()
{
    QVERIFY(!resources::appIcon().isNull());
    QVERIFY(resources::appIcon().availableSizes().contains(QSize(256, 256)));
    for (int s : {16, 22, 24, 32, 64}) {
        QCOMPARE(resources::appIcon().pixmap(s).size(), QSize(s, s));
        QList<QImage> frames;
        for (int n = 0; n <= 5; ++n) {
            const QImage f = image(resources::bookFrame(n).pixmap(s));
            QCOMPARE(f.size(), QSize(s, s));
            for (const QImage& earlier : frames)
                QVERIFY2(f != earlier, qPrintable(QStringLiteral("frame %1 at %2 px").arg(n).arg(s)));
            frames << f;
        }
        // book00 is the still icon
        QCOMPARE(frames.first(), image(resources::appIcon().pixmap(s)));
        const QImage off = image(resources::bookDisabled().pixmap(s));
        QCOMPARE(off.size(), QSize(s, s));
        QVERIFY(saturation(off) < saturation(frames.first()) / 3);
    }
}

void IconsTest::disabledModeIsGreyedOut()
{
    const QIcon icon = resources::commandIcon(QStringLiteral("Menu_Deletar"));
    const QImage normal = image(icon.pixmap(24));
    const QImage disabled = image(icon.pixmap(QSize(24, 24), QIcon::Disabled));
    QCOMPARE(disabled.size(), normal.size());
    QVERIFY(saturation(disabled) < saturation(normal) / 3);
}

void IconsTest::libraryHoldsTheNamesTheWindowsLoad()
{
    const QStringList expected = {
        "KorLogo.bmp",       "About.bmp",         "espiral.bmp",      "orelha_top.bmp",
        "orelha_bot.bmp",    "cal_janeiro.bmp",   "cal_fevereiro.bmp", "cal_marco.bmp",
        "cal_abril.bmp",     "cal_maio.bmp",      "cal_junho.bmp",    "cal_julho.bmp",
        "cal_agosto.bmp",    "cal_setembro.bmp",  "cal_outubro.bmp",  "cal_novembro.bmp",
        "cal_dezembro.bmp"};
    QCOMPARE(resources::libraryPictureNames(), expected);
    for (const char* unknown : {"", "cal_marco.BMP", "cal_março.bmp", "KorLogo"}) {
        QVERIFY(resources::libraryPicture(QString::fromUtf8(unknown)).isNull());
        QVERIFY(resources::libraryPictureBmp(QString::fromUtf8(unknown)).isEmpty());
        QVERIFY(!resources::libraryPictureSize(QString::fromUtf8(unknown)).isValid());
    }
}

void IconsTest::libraryPicturesAre24BitBmpsOfTheirSize()
{
    const QList<QPair<QString, QSize>> sizes = {
        {"KorLogo.bmp", {400, 250}},   {"About.bmp", {300, 200}},
        {"espiral.bmp", {24, 600}},    {"orelha_top.bmp", {32, 32}},
        {"orelha_bot.bmp", {32, 32}},  {"cal_janeiro.bmp", {200, 150}},
        {"cal_junho.bmp", {200, 150}}, {"cal_dezembro.bmp", {200, 150}}};
    for (const auto& [name, size] : sizes)
        QCOMPARE(resources::libraryPictureSize(name), size);

    for (const QString& name : resources::libraryPictureNames()) {
        const QByteArray bmp = resources::libraryPictureBmp(name);
        QVERIFY2(bmp.startsWith("BM"), qPrintable(name));
        QVERIFY(bmp.size() > 54);
        const auto* bytes = reinterpret_cast<const uchar*>(bmp.constData());
        QCOMPARE(qFromLittleEndian<quint32>(bytes + 2), quint32(bmp.size()));   // file size
        QCOMPARE(qFromLittleEndian<quint32>(bytes + 14), 40u);                   // BITMAPINFOHEADER
        QCOMPARE(qFromLittleEndian<quint16>(bytes + 28), quint16(24));           // bits per pixel
        QCOMPARE(qFromLittleEndian<quint32>(bytes + 30), 0u);                    // uncompressed

        QBuffer buffer;
        buffer.setData(bmp);
        QImageReader reader(&buffer, "BMP");
        const QImage back = reader.read();
        QVERIFY2(!back.isNull(), qPrintable(name + ": " + reader.errorString()));
        QCOMPARE(back.size(), resources::libraryPictureSize(name));
        // the pixels survive the trip through the file
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), resources::libraryPicture(name));
    }
}

void IconsTest::monthPicturesDifferFromEachOther()
{
    QList<QImage> months;
    for (const QString& name : resources::libraryPictureNames()) {
        if (!name.startsWith(QLatin1String("cal_")))
            continue;
        const QImage img = resources::libraryPicture(name);
        for (const QImage& other : months)
            QVERIFY2(img != other, qPrintable(name));
        months << img;
    }
    QCOMPARE(months.size(), 12);
}

void IconsTest::bindingStripTilesVertically()
{
    // The strip is repeated down a tall window: its last rows must lead into its first.
    const QImage strip = resources::libraryPicture(QStringLiteral("espiral.bmp"));
    const int pitch = 20;
    QCOMPARE(strip.height() % pitch, 0);
    for (int y = 0; y < pitch; ++y) {
        const int below = strip.height() - pitch + y;
        for (int x = 0; x < strip.width(); ++x)
            QVERIFY2(strip.pixel(x, y) == strip.pixel(x, below),
                     qPrintable(QStringLiteral("row %1 vs %2, column %3").arg(y).arg(below).arg(x)));
    }
}

QTEST_MAIN(IconsTest)
#include "IconsTest.moc"
