// Helpers of the programs that draw the built-in images at build time.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdio>
#include <functional>

namespace tk::drawn {

// A transparent w × h image painted by paint, antialiased.
inline QImage draw(int w, int h, const std::function<void(QPainter &)> &paint)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    p.end();
    return img;
}

// Writes img as PNG at path, making its folder; says so on standard error when it cannot.
inline bool savePng(const char *program, const QString &path, const QImage &img)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (img.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "%s: cannot write %s\n", program, qPrintable(path));
    return false;
}

} // namespace tk::drawn
