/*
 * Turns an outgoing mail into MIME bytes and reads received bytes back into subject, sequence,
 * text lines and attachments. BuildMailMessage writes a plain text body first, then one base64
 * part per attachment, each carrying its size and SHA-256, and stamps the message with its
 * sequence and attachment count. On reading, Parsed runs the GMime parser with its warnings routed
 * into a ParseState. CollectPart then walks every part, checking each attachment against what it
 * declares. The first problem found, from a part, the parser or the attachment count, becomes the
 * mail's defect.
 */
#include "core/exchange/MailMessage.h"
#include "core/exchange/MailLibraries.h"

#include <QCryptographicHash>

#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <memory>

namespace {

// Deleter for GRef: drops one GObject reference, skipping a null pointer so an empty GRef can be
// destroyed.
struct GObjectUnref {
    void operator()(void *object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <class T>
using GRef = std::unique_ptr<T, GObjectUnref>;

// Deleter for strings GLib hands over to the caller, such as the text of a text part.
struct GFree {
    void operator()(void *p) const { g_free(p); }
};
using GString = std::unique_ptr<char, GFree>;

// Headers written by BuildMailMessage and checked by ReadMailHeaders and ReadReceivedMail.
const char kSequenceHeader[] = "X-Qelvo-Sequence";
const char kAttachmentsHeader[] = "X-Qelvo-Attachments";
const char kDigestHeader[] = "X-Qelvo-SHA256";

// A missing value becomes a null QString rather than an empty one.
QString FromUtf8(const char *text) { return text ? QString::fromUtf8(text) : QString(); }

QByteArray Sha256Hex(const QByteArray &data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex(); }

// Accepts only a non-negative whole number, surrounding blanks allowed. For example " 7 " gives 7,
// while "-1", "7a" or a missing header give no sequence.
std::optional<qint64> ParseSequence(const char *value)
{
    if (!value)
        return std::nullopt;
    bool ok = false;
    const qint64 n = QByteArray(value).trimmed().toLongLong(&ok);
    if (!ok || n < 0)
        return std::nullopt;
    return n;
}

// Splits on LF and strips a trailing CR from each line, then drops the empty piece a final line
// break leaves. For example "a\r\nb\r\n" gives ["a", "b"], the same lines BuildMailMessage joined.
QStringList SplitLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

GMimeStream *MemoryStream(const QByteArray &bytes)
{
    return g_mime_stream_mem_new_with_buffer(bytes.constData(), size_t(bytes.size()));
}

// Copies the memory stream's bytes into a QByteArray; a stream with no byte array gives an empty
// one.
QByteArray StreamBytes(GMimeStream *stream)
{
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream));
    return bytes ? QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len)) : QByteArray();
}

// Returns a new part that the caller owns one reference to; BuildMailMessage wraps it in a GRef at
// once.
GMimePart *AttachmentPart(const TMailAttachment &attachment)
{
    GMimePart *part = g_mime_part_new_with_type("application", "octet-stream");
    GMimeObject *object = GMIME_OBJECT(part);
    const QByteArray name = attachment.name.toUtf8();
    g_mime_object_set_disposition(object, GMIME_DISPOSITION_ATTACHMENT);
    g_mime_part_set_filename(part, name.constData());
    // filename* (RFC 2231) on the disposition, name (RFC 2047) on the type: older clients read
    // only the second.
    if (GMimeParam *param = g_mime_param_list_get_parameter(
            g_mime_content_type_get_parameters(g_mime_object_get_content_type(object)), "name"))
        g_mime_param_set_encoding_method(param, GMIME_PARAM_ENCODING_METHOD_RFC2047);
    // The disposition's size parameter and the digest header are what CollectPart compares against
    // the decoded bytes on receipt.
    g_mime_content_disposition_set_parameter(g_mime_object_get_content_disposition(object), "size",
                                             QByteArray::number(attachment.data.size()).constData());
    g_mime_object_set_header(object, kDigestHeader, Sha256Hex(attachment.data).constData(), nullptr);

    // The content stream and data wrapper are handed to the part; the GRefs release only this
    // function's own references.
    GRef<GMimeStream> content(MemoryStream(attachment.data));
    GRef<GMimeDataWrapper> wrapper(g_mime_data_wrapper_new_with_stream(content.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, wrapper.get());
    // Base64 is forced so that binary package files pass unchanged through any mail server.
    g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
    return part;
}

} // namespace

// Builds the whole message in memory and returns it serialized; nothing is sent here.
QByteArray BuildMailMessage(const TOutgoingMail &mail)
{
    EnsureMailLibraries();
    GRef<GMimeMessage> message(g_mime_message_new(TRUE));
    GMimeObject *top = GMIME_OBJECT(message.get());
    const QByteArray address = mail.address.toUtf8();
    // The one shared mailbox is sender, reply-to and recipient alike, so every copy reads and
    // writes the same box.
    for (const GMimeAddressType type : {GMIME_ADDRESS_TYPE_FROM, GMIME_ADDRESS_TYPE_REPLY_TO, GMIME_ADDRESS_TYPE_TO})
        g_mime_message_add_mailbox(message.get(), type, nullptr, address.constData());
    g_mime_message_set_subject(message.get(), mail.subject.toUtf8().constData(), "utf-8");
    // The date is written in local time from the mail's seconds since the epoch; the GDateTime is
    // released once the message holds the date.
    GDateTime *date = g_date_time_new_from_unix_local(mail.date.toSecsSinceEpoch());
    g_mime_message_set_date(message.get(), date);
    g_date_time_unref(date);
    g_mime_object_set_header(top, "X-Priority", "1 (Highest)", nullptr);
    g_mime_object_set_header(top, "Importance", "High", nullptr);
    // Sequence and attachment count go on the top headers, so ReadMailHeaders can read the
    // sequence from the header block alone.
    g_mime_object_set_header(top, kSequenceHeader, QByteArray::number(mail.sequence).constData(), nullptr);
    g_mime_object_set_header(top, kAttachmentsHeader, QByteArray::number(mail.attachments.size()).constData(), nullptr);

    GRef<GMimeMultipart> multipart(g_mime_multipart_new_with_subtype("mixed"));
    GRef<GMimeTextPart> body(g_mime_text_part_new_with_subtype("plain"));
    // Lines are joined with CRLF and end with one more, so ["a", "b"] becomes "a\r\nb\r\n".
    const QByteArray text = (mail.lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    g_mime_text_part_set_text(body.get(), text.constData());
    g_mime_text_part_set_charset(body.get(), "utf-8");
    g_mime_part_set_content_encoding(GMIME_PART(body.get()), GMIME_CONTENT_ENCODING_BASE64);
    // The body is added first and the attachments after it, in list order.
    g_mime_multipart_add(multipart.get(), GMIME_OBJECT(body.get()));
    for (const TMailAttachment &attachment : mail.attachments) {
        GRef<GMimePart> part(AttachmentPart(attachment));
        g_mime_multipart_add(multipart.get(), GMIME_OBJECT(part.get()));
    }
    g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(multipart.get()));

    GMimeFormatOptions *format = g_mime_format_options_new();
    // DOS newlines make every line of the output end in CRLF, as the header promises.
    g_mime_format_options_set_newline_format(format, GMIME_NEWLINE_FORMAT_DOS);
    GRef<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(top, format, out.get());
    g_mime_format_options_free(format);
    return StreamBytes(out.get());
}

namespace {

// Only the first defect reported is kept; later warnings cannot replace it.
struct ParseState {
    QString defect;
};

// Maps parser warnings to the defect text ReadReceivedMail reports. A truncated message gets its
// own message, damaged structure a general one, and anything else is ignored.
void OnParserWarning(gint64, GMimeParserWarning code, const gchar *, gpointer data)
{
    auto *state = static_cast<ParseState *>(data);
    if (!state->defect.isEmpty())
        return;
    switch (code) {
    case GMIME_WARN_TRUNCATED_MESSAGE:
        state->defect = QStringLiteral("邮件不完整（内容被截断）");
        break;
    case GMIME_WARN_MALFORMED_MULTIPART:
    case GMIME_WARN_MALFORMED_MESSAGE:
    case GMIME_WARN_PART_WITHOUT_CONTENT:
    case GMIME_CRIT_INVALID_HEADER_NAME:
    case GMIME_CRIT_CONFLICTING_HEADER:
    case GMIME_CRIT_CONFLICTING_PARAMETER:
    case GMIME_CRIT_MULTIPART_WITHOUT_BOUNDARY:
    case GMIME_CRIT_NESTING_OVERFLOW:
    case GMIME_CRIT_PART_WITHOUT_HEADERS_OR_CONTENT:
        state->defect = QStringLiteral("邮件格式错误");
        break;
    default:
        break;  // harmless: duplicated or unencoded headers, loose parameters
    }
}

// A parser over the bytes with the options every read uses: GBK and UTF-8 where a header or
// name came without its charset, and the warnings that tell a damaged message.
struct Parsed {
    // The parser options keep the address of this state for the warning callback, which is why
    // Parsed can be neither copied nor assigned.
    ParseState state;
    GMimeParserOptions *options = nullptr;
    GRef<GMimeMessage> message;

    explicit Parsed(const QByteArray &bytes)
    {
        EnsureMailLibraries();
        options = g_mime_parser_options_new();
        // These charsets are tried for headers and names that arrive without a declared charset.
        static const char *fallback[] = {"UTF-8", "GB18030", nullptr};
        g_mime_parser_options_set_fallback_charsets(options, fallback);
        // Loose compliance lets malformed encoded words and parameters from other mail clients
        // decode instead of failing.
        g_mime_parser_options_set_rfc2047_compliance_mode(options, GMIME_RFC_COMPLIANCE_LOOSE);
        g_mime_parser_options_set_parameter_compliance_mode(options, GMIME_RFC_COMPLIANCE_LOOSE);
        g_mime_parser_options_set_warning_callback(options, OnParserWarning, &state);
        GRef<GMimeStream> stream(MemoryStream(bytes));
        GRef<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
        // message stays null when the bytes cannot be parsed into a message; every caller checks
        // for that.
        message.reset(g_mime_parser_construct_message(parser.get(), options));
    }
    ~Parsed() { g_mime_parser_options_free(options); }
    Parsed(const Parsed &) = delete;
    Parsed &operator=(const Parsed &) = delete;
};

// Called by g_mime_message_foreach for every part. Non-attachment text parts add to the lines, in
// order; every attachment is decoded, checked and appended.
void CollectPart(GMimeObject *, GMimeObject *object, gpointer data)
{
    TReceivedMail &mail = *static_cast<TReceivedMail *>(data);
    if (!GMIME_IS_PART(object))
        return;  // multiparts are walked into; an enclosed message is not ours
    GMimePart *part = GMIME_PART(object);
    const char *filename = g_mime_part_get_filename(part);
    // A part counts as an attachment if it names a file or has an attachment disposition, so a
    // named text file is not read as body text.
    const bool attachment = filename || g_mime_part_is_attachment(part);
    if (!attachment) {
        if (GMIME_IS_TEXT_PART(object)) {
            GString text(g_mime_text_part_get_text(GMIME_TEXT_PART(object)));
            mail.lines << SplitLines(FromUtf8(text.get()));
        }
        return;
    }

    TMailAttachment file;
    file.name = FromUtf8(filename);
    GMimeDataWrapper *content = g_mime_part_get_content(part);
    if (content) {
        GRef<GMimeStream> bytes(g_mime_stream_mem_new());
        // A part that fails to decode sets the defect only if none was recorded before, keeping
        // the first cause.
        if (g_mime_data_wrapper_write_to_stream(content, bytes.get()) < 0 && mail.defect.isEmpty())
            mail.defect = QStringLiteral("附件无法解码：") + file.name;
        file.data = StreamBytes(bytes.get());
    }
    // Checks run only while the mail is still whole. A missing size or digest skips that check,
    // but an unreadable size fails it.
    if (mail.defect.isEmpty()) {
        GMimeContentDisposition *disposition = g_mime_object_get_content_disposition(object);
        const char *size = disposition ? g_mime_content_disposition_get_parameter(disposition, "size") : nullptr;
        const char *digest = g_mime_object_get_header(object, kDigestHeader);
        bool sized = false;
        const qint64 declared = size ? QByteArray(size).trimmed().toLongLong(&sized) : 0;
        // For example, size=1024 on a part that decoded to 1000 bytes, or a digest that differs
        // from the data's lower-case hex SHA-256, marks the mail incomplete.
        if ((size && (!sized || declared != file.data.size()))
            || (digest && QByteArray(digest).trimmed().toLower() != Sha256Hex(file.data)))
            mail.defect = QStringLiteral("附件不完整：") + file.name;
    }
    // A defective attachment is still kept, so the attachment count check compares every part
    // received.
    mail.attachments << file;
}

} // namespace

// Reads only subject and sequence; parser warnings are not reported, since a header block has no
// body to judge.
TMailHeaders ReadMailHeaders(const QByteArray &headerBlock)
{
    // A header block alone is a message without a body; the blank line ends it either way.
    Parsed parsed(headerBlock + "\r\n");
    TMailHeaders headers;
    // An unparsable block gives an empty subject and no sequence.
    if (!parsed.message)
        return headers;
    headers.subject = FromUtf8(g_mime_message_get_subject(parsed.message.get()));
    headers.sequence = ParseSequence(g_mime_object_get_header(GMIME_OBJECT(parsed.message.get()), kSequenceHeader));
    return headers;
}

TReceivedMail ReadReceivedMail(const QByteArray &message)
{
    TReceivedMail mail;
    Parsed parsed(message);
    // With no message there is nothing to walk, so the defect is set and the other fields stay
    // empty.
    if (!parsed.message) {
        mail.defect = QStringLiteral("邮件格式错误");
        return mail;
    }
    GMimeObject *top = GMIME_OBJECT(parsed.message.get());
    mail.subject = FromUtf8(g_mime_message_get_subject(parsed.message.get()));
    mail.sequence = ParseSequence(g_mime_object_get_header(top, kSequenceHeader));
    g_mime_message_foreach(parsed.message.get(), CollectPart, &mail);
    // A defect found in a part takes priority over the parser's warning.
    if (mail.defect.isEmpty() && !parsed.state.defect.isEmpty())
        mail.defect = parsed.state.defect;
    // Checked only when the header is present and no defect was found yet. For example, a declared
    // 3 with 2 attachments collected, or an unreadable count, marks the mail incomplete.
    if (const char *declared = g_mime_object_get_header(top, kAttachmentsHeader); declared && mail.defect.isEmpty()) {
        bool ok = false;
        const qint64 count = QByteArray(declared).trimmed().toLongLong(&ok);
        if (!ok || count != mail.attachments.size())
            mail.defect = QStringLiteral("邮件不完整（附件缺失）");
    }
    return mail;
}
