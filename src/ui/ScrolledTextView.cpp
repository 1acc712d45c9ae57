/*
 * Configures a read-only, word-wrapping plain text view with a permanent scroll bar. Its size hint
 * comes from the font: lines times line spacing tall, and VISIBLE_COLUMNS widths of '0' wide.
 * Appending writes at the document's end, then trims the first block once the block count passes
 * the limit.
 */
#include "ScrolledTextView.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace vantrel {

ScrolledTextView::ScrolledTextView(int visible_lines, const QFont& font, QWidget* parent)
    : QPlainTextEdit(parent), visible_lines_(visible_lines) {
    setFont(font);
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WordWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize ScrolledTextView::sizeHint() const {
    const QFontMetrics metrics(font());
    // The frame and the document margin each appear on both sides, hence the factor of two.
    const int margins = 2 * (frameWidth() + static_cast<int>(document()->documentMargin()));
    const int height = visible_lines_ * metrics.lineSpacing() + margins;
    // The scroll bar's width is added because the bar is always shown.
    const int width = VISIBLE_COLUMNS * metrics.horizontalAdvance(QLatin1Char('0')) + margins +
                      verticalScrollBar()->sizeHint().width();
    return {width, height};
}

int ScrolledTextView::line_count() const {
    return document()->blockCount();
}

void ScrolledTextView::append_entry(const QString& entry, int max_lines) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // A line break inside the entry starts a new block, and line_count counts blocks.
    cursor.insertText(entry);
    moveCursor(QTextCursor::End);
    ensureCursorVisible();

    // At most one block is removed per call, so an entry with several line breaks can leave the
    // view above max_lines.
    if (line_count() > max_lines) {
        QTextCursor first(document());
        first.movePosition(QTextCursor::Start);
        first.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        first.removeSelectedText();
    }
}

void ScrolledTextView::replace_text(const QString& text) {
    setPlainText(text);
}

void ScrolledTextView::clear_text() {
    clear();
}

QString ScrolledTextView::whole_text() const {
    QString text;
    // Each block gets its own trailing break. Example: blocks "a" and "b" give "a\nb\n".
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        text += block.text() + QLatin1Char('\n');
    return text;
}

} // namespace vantrel
