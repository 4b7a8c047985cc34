// Fuzz target: the RTF reader of memo fields (foot notes, rich results,
// remarks, canned texts), through its sink and the plain-text conversion.
#include "FuzzInput.h"
#include "RtfCodec.h"
#include "RtfReader.h"

namespace {

class CountingSink final : public zemlo::rtf::Sink
{
public:
    void Text(const QString& text, const zemlo::rtf::CharFormat& format) override
    {
        m_chars += text.size();
        (void)format.fontFamily.size();
    }
    void ParagraphEnd(zemlo::rtf::Align) override { ++m_paragraphs; }
    void Finish(zemlo::rtf::Align) override { ++m_finished; }
    qsizetype m_chars = 0;
    int m_paragraphs = 0;
    int m_finished = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // RTF is 7-bit text with escapes; Latin-1 lets every byte through.
    const QString rtf = QString::fromLatin1(zemlo::fuzz::Bytes(data, size));
    CountingSink sink;
    const bool read = zemlo::rtf::ReadRtf(rtf, sink);
    if (read && sink.m_finished != 1)
        zemlo::fuzz::Finding("the sink was not finished exactly once");
    if (!read && (sink.m_chars != 0 || sink.m_paragraphs != 0))
        zemlo::fuzz::Finding("text handed on from a text that is not RTF");
    (void)zemlo::RtfToPlainText(rtf);
    return 0;
}
