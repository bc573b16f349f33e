#include "resources/Icons.h"

#include "resources/IconPainter.h"

#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace resources {
namespace {

const char* const kCommandNames[] = {
    "Menu_Novo",           "Menu_Abrir",           "Menu_Salvar",
    "Menu_SalvarComo",     "Menu_ConfImpressora",  "Menu_Imprimir",
    "Menu_Fechar",         "Menu_Inserir",         "Menu_Alterar",
    "Menu_Deletar",        "Menu_InserirPeriodica", "Menu_RemoverLote",
    "Menu_Catalogo",       "Menu_SempreExpandida", "Menu_SempreFechada",
    "Menu_Manual",         "Menu_FasesLua",        "Menu_IrDataAtual",
    "Menu_LegendadePrioridades", "Menu_ProtegerArquivo", "Menu_DesprotegerArquivo",
};

QString treeKey(int index)
{
    return QStringLiteral("tree/%1").arg(index);
}

}  // namespace

QIcon treeIcon(int index)
{
    if (index < 0 || index >= kTreeIconCount)
        return {};
    return detail::drawnIcon(treeKey(index));
}

QPixmap treePixmap(int index, int size)
{
    if (index < 0 || index >= kTreeIconCount)
        return {};
    return detail::iconPixmapAt(treeKey(index), size, detail::screenPixelRatio());
}

QIcon commandIcon(const QString& actionObjectName)
{
    // Only command names: the other drawing keys ("tree/1", "app") are not actions.
    if (!commandIconNames().contains(actionObjectName))
        return {};
    return detail::drawnIcon(actionObjectName);
}

QStringList commandIconNames()
{
    QStringList names;
    for (const char* name : kCommandNames)
        names << QLatin1String(name);
    return names;
}

QPixmap protectionKey(int size)
{
    return detail::iconPixmapAt(QStringLiteral("key"), size, detail::screenPixelRatio());
}

QPixmap arrowButton()
{
    // Two halves of one small button: the click position decides up or down, so the two
    // triangles must sit clearly in their own half.
    // Drawn on its 16 x 32 grid at the screen's pixel ratio, once per ratio.
    static QHash<int, QPixmap> cache;
    const qreal ratio = detail::screenPixelRatio();
    const int cacheKey = static_cast<int>(std::lround(ratio * 100));
    if (const auto hit = cache.constFind(cacheKey); hit != cache.cend())
        return *hit;
    const QPixmap drawn = [ratio] {
        const int w = 16, h = 32;
        QImage img(static_cast<int>(std::lround(w * ratio)), static_cast<int>(std::lround(h * ratio)),
                   QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        img.setDevicePixelRatio(ratio);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink(0x26, 0x32, 0x38);
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, QColor(0xfb, 0xfc, 0xfd));
        g.setColorAt(0.5, QColor(0xe4, 0xea, 0xef));
        g.setColorAt(0.5001, QColor(0xf4, 0xf6, 0xf8));
        g.setColorAt(1, QColor(0xd9, 0xe0, 0xe6));
        p.setPen(QPen(QColor(0x6d, 0x7b, 0x86), 1));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 3, 3);
        p.drawLine(QPointF(2, h / 2.0), QPointF(w - 2, h / 2.0));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        QPainterPath up;
        up.moveTo(8, 5);
        up.lineTo(12.5, 11);
        up.lineTo(3.5, 11);
        up.closeSubpath();
        p.drawPath(up);
        QPainterPath down;
        down.moveTo(8, 27);
        down.lineTo(12.5, 21);
        down.lineTo(3.5, 21);
        down.closeSubpath();
        p.drawPath(down);
        p.end();
        return QPixmap::fromImage(img);
    }();
    cache.insert(cacheKey, drawn);
    return drawn;
}

QPixmap statusDot(bool modified)
{
    return detail::iconPixmapAt(modified ? QStringLiteral("dot/1") : QStringLiteral("dot/0"), 12,
                                detail::screenPixelRatio());
}

QIcon appIcon()
{
    return detail::drawnIcon(QStringLiteral("app"));
}

QIcon bookFrame(int n)
{
    if (n < 0 || n > 5)
        return {};
    return detail::drawnIcon(QStringLiteral("book/%1").arg(n));
}

QIcon bookDisabled()
{
    return detail::drawnIcon(QStringLiteral("book/off"));
}

QColor priorityColor(int code)
{
    return detail::priorityFill(code);
}

}  // namespace resources
