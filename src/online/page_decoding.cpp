/*
 * Turns the bytes of a downloaded page into text, with charsetIn finding the declared character
 * set by pattern and decodePage choosing the decoder from that name.
 */
#include "online/page_decoding.h"

#include "common/cp932.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace tarbek::online {
namespace {

QByteArray charsetIn(const QByteArray& text)
{
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_\\-:.]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Latin-1 maps every byte to one character, so the ASCII declaration can be searched before
    // the real encoding is known.
    const auto match = charset.match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

} // namespace

QString decodePage(const QByteArray& body, const QByteArray& contentType)
{
    QByteArray declared = charsetIn(contentType);
    if (declared.isEmpty()) {
        // Meta tags stand in the head; the first few kilobytes hold it.
        declared = charsetIn(body.left(4096));
    }
    if (declared == "utf-8" || declared == "utf8")
        return QString::fromUtf8(body);
    if (!declared.isEmpty() && declared != "shift_jis" && declared != "shift-jis" && declared != "sjis" &&
        declared != "windows-31j" && declared != "cp932" && declared != "ms932" && declared != "x-sjis") {
        // A name QStringDecoder does not know gives an invalid decoder, and control falls through
        // to CP932 below.
        QStringDecoder decoder(declared.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return common::decodeCp932(body);
}

} // namespace tarbek::online
