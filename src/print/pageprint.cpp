/*
 * Prints a web page through PDF. htmlToPdf loads the URL in a web engine page with scripts off and
 * waits in a local event loop, first for the load and then for printToPdf on sourceLayout pages.
 * paint reads that PDF back with QPdfDocument through a temporary file, renders each page to an
 * image and paints it scaled between the header and footer bands of the device page, drawing the
 * expanded decoration. writePdf runs paint into an A4 PDF writer on a memory buffer, optionally
 * counts the pages, and saves through SafeFile.
 */
#include "pageprint.h"

#include "model/safefile.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineSettings>

#include <algorithm>
#include <memory>

namespace PagePrint {

namespace {

// CSS pixels are 1/96 inch, points 1/72.
constexpr double PointsPerPixel = 72.0 / 96.0;
// 700 by 1100 pixels come to 525 by 825 points.
constexpr int SourceWidthPx = 700;
constexpr int SourceHeightPx = 1100;
// Pages are rendered at most this finely, whatever the device's resolution.
constexpr int MaxRenderDpi = 300;

void drawParts(QPainter &painter, const QRect &band, const PageDecoration::Parts &parts,
               const PageDecoration::Context &context)
{
    painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, PageDecoration::expand(parts.left, context));
    painter.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter, PageDecoration::expand(parts.centre, context));
    painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter, PageDecoration::expand(parts.right, context));
}

} // namespace

QPageLayout sourceLayout()
{
    // ExactMatch keeps this custom size instead of snapping to a nearby standard size.
    const QPageSize size(QSizeF(SourceWidthPx * PointsPerPixel, SourceHeightPx * PointsPerPixel),
                         QPageSize::Point, QStringLiteral("Print page"), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

std::optional<QByteArray> htmlToPdf(const QUrl &url, QString *error, int timeoutMs)
{
    struct State
    {
        bool loaded = false;
        bool ok = false;
        bool printed = false;
        QByteArray pdf;
        QEventLoop loop;
    };
    // The callbacks capture their own reference to the state, so it stays valid even if one runs
    // after this function has returned.
    auto state = std::make_shared<State>();
    QWebEnginePage page;
    page.settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    QObject::connect(&page, &QWebEnginePage::loadFinished, &page, [state](bool ok) {
        // loaded is set before quitting, so a signal that arrives before exec() is seen by the
        // check below and no wait starts.
        state->loaded = true;
        state->ok = ok;
        state->loop.quit();
    });
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &state->loop, &QEventLoop::quit);
    timeout.start(timeoutMs);
    page.load(url);
    if (!state->loaded)
        state->loop.exec();
    if (!state->loaded || !state->ok) {
        if (error)
            *error = QStringLiteral("The page %1 could not be shown.").arg(url.toDisplayString());
        return std::nullopt;
    }
    page.printToPdf(
        [state](const QByteArray &pdf) {
            state->pdf = pdf;
            state->printed = true;
            state->loop.quit();
        },
        sourceLayout());
    // The one timer serves both waits; restarting it gives printing its own full timeoutMs.
    timeout.start(timeoutMs);
    if (!state->printed)
        state->loop.exec();
    if (!state->printed || state->pdf.isEmpty()) {
        if (error)
            *error = QStringLiteral("The page %1 could not be printed.").arg(url.toDisplayString());
        return std::nullopt;
    }
    return state->pdf;
}

bool paint(const QByteArray &pdf, QPagedPaintDevice &device, const Decoration &decoration,
           QString *error)
{
    // QPdfDocument is loaded by file name here, so the bytes go through a temporary file removed
    // when file leaves scope; flush puts them on disk first.
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("reelkeeper-print-XXXXXX.pdf")));
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush()) {
        if (error)
            *error = QStringLiteral("The printed page could not be kept: %1").arg(file.errorString());
        return false;
    }
    QPdfDocument document;
    if (document.load(file.fileName()) != QPdfDocument::Error::None || document.pageCount() < 1) {
        if (error)
            *error = QStringLiteral("The printed page could not be read back.");
        return false;
    }
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("The printer could not be started.");
        return false;
    }
    // Small print blurs and greys when the page picture is stored as JPEG (the PDF writer's
    // default for pictures); the mostly white pages stay small when stored losslessly.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8);
    painter.setFont(font);
    const QFontMetrics fm(font, &device);
    const int width = device.width();
    const int height = device.height();
    const int line = fm.height();
    const QRect headerBand(0, 0, width, line);
    const QRect footerBand(0, height - line, width, line);
    const QRect content(0, line * 2, width, std::max(1, height - line * 4));
    const double deviceDpi = std::max(1, device.logicalDpiX());
    // A 1200 dpi printer renders at 300/1200 = 0.25 of device pixels; the 200 dpi PDF writer
    // renders at 1.
    const double renderScale = std::min(1.0, MaxRenderDpi / deviceDpi);

    PageDecoration::Context context;
    context.pageCount = document.pageCount();
    context.title = decoration.title;
    context.address = decoration.address;
    for (int i = 0; i < document.pageCount(); ++i) {
        // painter.begin started the first page, so newPage is called only between pages.
        if (i > 0 && !device.newPage()) {
            painter.end();
            if (error)
                *error = QStringLiteral("The printer refused page %1.").arg(i + 1);
            return false;
        }
        context.page = i + 1;
        const QSizeF points = document.pagePointSize(i);
        // One scale for both axes keeps the source page's shape, anchored top left. Content 1400
        // by 1880 and a 525 by 825 point page: min(2.667, 2.279) = 2.279, target about 1196 by
        // 1880.
        const double scale = std::min(content.width() / points.width(), content.height() / points.height());
        const QRectF target(content.left(), content.top(), points.width() * scale, points.height() * scale);
        const QSize imageSize = (target.size() * renderScale).toSize().expandedTo(QSize(1, 1));
        QImage image(imageSize, QImage::Format_RGB32);
        // The white fill under the rendered page makes any transparent area of it print white.
        image.fill(Qt::white);
        {
            QPainter onImage(&image);
            onImage.drawImage(0, 0, document.render(i, imageSize));
        }
        painter.drawImage(target, image);
        drawParts(painter, headerBand, decoration.header, context);
        drawParts(painter, footerBand, decoration.footer, context);
    }
    painter.end();
    return true;
}

bool writePdf(const QByteArray &pdf, const QString &path, const Decoration &decoration,
              QString *error, int *pageCount)
{
    const QString refused = SafeFile::whyNotReplaceable(path);
    if (!refused.isEmpty()) {
        if (error)
            *error = refused;
        return false;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own scope so its destructor finishes the PDF in the buffer
        // before buffer.data() is read.
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Reelkeeper"));
        writer.setTitle(decoration.title);
        writer.setResolution(200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter));
        if (!paint(pdf, writer, decoration, error))
            return false;
    }
    // Any failure while reading the result back leaves the count at 0 and does not stop the write.
    if (pageCount) {
        QPdfDocument check;
        QTemporaryFile file;
        *pageCount = 0;
        if (file.open() && file.write(buffer.data()) == buffer.data().size() && file.flush()
            && check.load(file.fileName()) == QPdfDocument::Error::None)
            *pageCount = check.pageCount();
    }
    if (!SafeFile::write(path, buffer.data())) {
        if (error)
            *error = QStringLiteral("Failed to write %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

} // namespace PagePrint
