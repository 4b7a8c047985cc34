#pragma once
// The page of the text pass: plain text with dot-matrix control codes,
// lines ending in CR LF, written as one byte a character.

#include "PageSink.h"

namespace zemlo::reporting {

class TextPage final : public PageSink
{
public:
    bool IsRichText() const override { return false; }
    void Item(const QString& text, int style) override;
    void StarredItem(const QString& text, int style) override;
    void Plain(const QString& text) override { m_buffer += text; }
    void MultiLinePiece(const QString& piece) override;
    void LineEnd() override { m_buffer += QLatin1String("\r\n"); }
    void FormFeed() override;
    bool Save(const QString& path, QString* error) override;
    void Clear() override { m_buffer.clear(); }

    QString& buffer() { return m_buffer; }
    const QString& buffer() const { return m_buffer; }

private:
    QString m_buffer;
};

} // namespace zemlo::reporting
