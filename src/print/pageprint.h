#pragma once

#include "print/pagedecoration.h"

#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <QUrl>

#include <optional>

class QPagedPaintDevice;

// Printing the page with a header and a footer on every page. The web engine prints the page
// to PDF on tall pages that hold one printed page of the print (1067 pixels and the page's
// margins); each of those pages is then rendered (Qt PDF) and painted, scaled to fit, between
// the header and the footer of the real page, with the page number and count filled in. The
// result goes to any paged device: the platform's printer or a PDF file.
namespace PagePrint {

struct Decoration
{
    PageDecoration::Parts header;
    PageDecoration::Parts footer;
    QString title;    // "&w"
    QString address;  // "&u"
};

// The page layout the web engine prints on: 700 by 1100 CSS pixels, no margins.
QPageLayout sourceLayout();

// The page at url printed to PDF by the web engine (scripts off), waiting for it; needs a
// QGuiApplication with Qt WebEngine usable. Nothing and *error on failure.
std::optional<QByteArray> htmlToPdf(const QUrl &url, QString *error, int timeoutMs = 60000);

// The pages of pdf painted on device with the decoration. False and *error on failure.
bool paint(const QByteArray &pdf, QPagedPaintDevice &device, const Decoration &decoration,
           QString *error);

// The same into a PDF file (A4, written atomically). Also says how many pages it has.
bool writePdf(const QByteArray &pdf, const QString &path, const Decoration &decoration,
              QString *error, int *pageCount = nullptr);

} // namespace PagePrint
