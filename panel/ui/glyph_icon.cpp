/*
 * Makes icons whose pixmaps are drawn on demand: a square of side kGlyphSide filled with the given
 * colour and holding short bold white text, centred. GlyphIcon wraps a GlyphEngine in a QIcon;
 * clone copies the text and colour so copies of the icon draw the same. Larger requests get the
 * full square, smaller ones a scaled-down copy, and disabled or selected modes are restyled by the
 * application style.
 */
#include "panel/ui/glyph_icon.h"

#include "xui/colorref.h"
#include "xui/qt_text.h"

#include <QApplication>
#include <QFont>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <string>

namespace x740panel {
namespace {

class GlyphEngine : public QIconEngine {
public:
    GlyphEngine(std::string text, mv::COLORREF color) : text_(std::move(text)), color_(color) {}

    QIconEngine* clone() const override { return new GlyphEngine(text_, color_); }

    // A request at least kGlyphSide on both sides gives the full square; a request narrower than
    // kGlyphSide gives a square of that width.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        // Drawn at its own size, made smaller where less room is asked for; never larger.
        return QSize(kGlyphSide, kGlyphSide).scaled(size.boundedTo(QSize(kGlyphSide, kGlyphSide)),
                                                    Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap = Draw();
        const QSize wanted = actualSize(size, mode, state);
        // Scaling starts from the full-size drawing; an empty wanted size keeps the full size.
        if (wanted != pixmap.size() && !wanted.isEmpty()) {
            pixmap = pixmap.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        if (mode != QIcon::Normal && QApplication::style() != nullptr) {
            // Disabled and selected looks as the style makes them for any picture.
            QStyleOption option;
            option.palette = QApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // The size is multiplied by the device pixel ratio so high-density screens get a pixmap at
        // their resolution, which drawPixmap then fits into rect.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

private:
    QPixmap Draw() const {
        QPixmap pixmap(kGlyphSide, kGlyphSide);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing, false);
        const QRect all(0, 0, kGlyphSide, kGlyphSide);
        p.fillRect(all, xui::toQColor(color_));
        p.setPen(Qt::white);
        QFont font(QStringLiteral("Liberation Sans"));
        // More than two bytes of text use a 7-pixel font, otherwise 9 pixels.
        font.setPixelSize(text_.size() > 2 ? 7 : 9);
        font.setBold(true);
        p.setFont(font);
        p.drawText(all, Qt::AlignCenter, xui::fromCp1252(text_));
        return pixmap;
    }

    std::string text_;
    mv::COLORREF color_;
};

} // namespace

// A null text gives a plain coloured square; the QIcon takes ownership of the engine.
QIcon GlyphIcon(const char* text, mv::COLORREF color) {
    return QIcon(new GlyphEngine(text ? text : "", color));
}

} // namespace x740panel
