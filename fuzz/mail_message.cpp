// A received mail message as any sender (or a damaged relay) may hand it over: the reader of
// the e-mail transport takes it apart without a crash, a hang or an unbounded allocation, and
// what it reads as whole survives being built and read again.
#include "FuzzSupport.h"
#include "core/exchange/Connection.h"
#include "core/exchange/MailMessage.h"

QELVO_FUZZ_TARGET(input)
{
    const TMailHeaders headers = ReadMailHeaders(input.bytes());
    const TReceivedMail mail = ReadReceivedMail(input.bytes());
    (void)headers;
    if (!mail.whole())
        return;
    // The names the exchange would write, and their contents, come back the same when the
    // message is sent on.
    TOutgoingMail again;
    again.subject = mail.subject;
    again.address = QStringLiteral("shop@fuzz.test");
    again.lines = mail.lines;
    again.sequence = mail.sequence.value_or(0);
    for (const TMailAttachment &file : mail.attachments)
        if (IsBarePackageName(file.name))
            again.attachments << file;
    const TReceivedMail reread = ReadReceivedMail(BuildMailMessage(again));
    FuzzCheck(reread.whole(), "a message built from a whole one is whole");
    FuzzCheck(reread.attachments.size() == again.attachments.size(), "every attachment comes back");
    for (qsizetype i = 0; i < again.attachments.size() && i < reread.attachments.size(); ++i) {
        FuzzCheck(reread.attachments[i].name == again.attachments[i].name, "an attachment keeps its name");
        FuzzCheck(reread.attachments[i].data == again.attachments[i].data, "an attachment keeps its bytes");
    }
}
