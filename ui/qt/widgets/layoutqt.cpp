/*
 * Converts the toolkit-neutral window description into Qt values and applies it to widgets.
 * Strings are read as UTF-8, and the memo setup builds on the general control setup before adding
 * its own settings.
 */
#include "ui/qt/widgets/layoutqt.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>

namespace cvt::ui {

QString qtext(const char* text)
{
    // A null pointer gives an empty string.
    return QString::fromUtf8(text ? text : "");
}

QString joinedLines(std::span<const char* const> lines)
{
    QStringList list;
    for (const char* line : lines)
        list << QString::fromUtf8(line);
    // Breaks go only between rows: three rows get two, and no rows give an empty string.
    return list.join(QChar('\n'));
}

QRect toQRect(const layout::Rect& r)
{
    return QRect(r.x, r.y, r.width, r.height);
}

QSize toQSize(const layout::Size& s)
{
    return QSize(s.width, s.height);
}

QColor toQColor(const layout::Rgb& rgb)
{
    return QColor(rgb.r, rgb.g, rgb.b);
}

QFont toQFont(const layout::Font& font)
{
    QFont f(QString::fromUtf8(font.face));
    // A positive pixel height wins; the point size counts only without one.
    if (font.pixelHeight > 0)
        f.setPixelSize(font.pixelHeight);
    else
        f.setPointSize(font.pointSize);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    return f;
}

void applyDescription(QWidget& widget, const layout::Control& control)
{
    widget.setObjectName(QString::fromUtf8(control.name));
    widget.setGeometry(toQRect(control.rect));
    if (control.hint)
        widget.setToolTip(QString::fromUtf8(control.hint));
}

void configureMemo(QPlainTextEdit& memo, const layout::Control& control)
{
    applyDescription(memo, control);
    memo.setReadOnly(control.flags & layout::ReadOnly);
    memo.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Without this flag rows still wrap at the widget's width, but Qt's default mode may also
    // break inside a word too long for the row.
    if (control.flags & layout::WordWrap)
        memo.setWordWrapMode(QTextOption::WordWrap);
    memo.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo.setVerticalScrollBarPolicy((control.flags & layout::VerticalScrollBar)
                                        ? Qt::ScrollBarAlwaysOn
                                        : Qt::ScrollBarAlwaysOff);
    memo.setTabChangesFocus(true);
    memo.setPlainText(joinedLines(control.lines));
}

}  // namespace cvt::ui
