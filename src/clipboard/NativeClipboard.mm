#include "NativeClipboard.h"

#import <AppKit/AppKit.h>

namespace vantrel {

bool NativeClipboard::available() {
    // AppKit is part of every macOS, so the pasteboard is there whenever this file is built.
    return true;
}

ClipboardRead NativeClipboard::read_text() {
    @autoreleasepool {
        NSPasteboard* board = [NSPasteboard generalPasteboard];
        if (board == nil)
            return ClipboardRead::failure(QStringLiteral("the general pasteboard cannot be reached"));
        NSString* text = [board stringForType:NSPasteboardTypeString];
        if (text != nil)
            return ClipboardRead::success(QString::fromNSString(text));
        // Nothing on the pasteboard reads as the empty text; something that is not text cannot be
        // decoded as text.
        if ([[board pasteboardItems] count] == 0)
            return ClipboardRead::success(QString());
        return ClipboardRead::undecodable(QStringLiteral("the pasteboard holds no text"));
    }
}

QString NativeClipboard::write_text(const QString& text) {
    @autoreleasepool {
        NSPasteboard* board = [NSPasteboard generalPasteboard];
        if (board == nil)
            return QStringLiteral("the general pasteboard cannot be reached");
        [board clearContents];
        if (![board setString:text.toNSString() forType:NSPasteboardTypeString])
            return QStringLiteral("the pasteboard did not take the text");
        return QString();
    }
}

} // namespace vantrel
