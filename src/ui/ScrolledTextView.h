#pragma once

#include <QPlainTextEdit>

namespace vantrel {

// A read-only text view with a vertical scroll bar that wraps at word boundaries and asks for a
// height of a given number of lines and a width of 80 characters. Only the program changes its text; the user can read,
// select and scroll.
class ScrolledTextView final : public QPlainTextEdit {
    Q_OBJECT
public:
    ScrolledTextView(int visible_lines, const QFont& font, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // Lines as the view counts them: its line breaks plus one.
    int line_count() const;
    // Appends at the end and scrolls there; then, if the view holds more than `max_lines` lines,
    // deletes the first line with its line break (one line per appended entry at most).
    void append_entry(const QString& entry, int max_lines);
    void replace_text(const QString& text);
    void clear_text();
    // Every line with its line break, followed by one more line break.
    QString whole_text() const;

private:
    static constexpr int VISIBLE_COLUMNS = 80;
    int visible_lines_;
};

} // namespace vantrel
