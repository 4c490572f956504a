#include "Tavrin/DesignSystem/KitGallery.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <memory>

#include "Tavrin/DesignSystem/Animator.h"
#include "Tavrin/DesignSystem/BundledIconImage.h"
#include "Tavrin/DesignSystem/CanvasCard.h"
#include "Tavrin/DesignSystem/ChipButton.h"
#include "Tavrin/DesignSystem/ColorPads.h"
#include "Tavrin/DesignSystem/DialogWindow.h"
#include "Tavrin/DesignSystem/DisclosureSection.h"
#include "Tavrin/DesignSystem/FillSlider.h"
#include "Tavrin/DesignSystem/FlowLayout.h"
#include "Tavrin/DesignSystem/GlassActionButton.h"
#include "Tavrin/DesignSystem/HoverTip/HoverTipBubble.h"
#include "Tavrin/DesignSystem/IconButton.h"
#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/OptionPicker.h"
#include "Tavrin/DesignSystem/PositionGrid.h"
#include "Tavrin/DesignSystem/PressDownButton.h"
#include "Tavrin/DesignSystem/RecentColorsStore.h"
#include "Tavrin/DesignSystem/SectionTitle.h"
#include "Tavrin/DesignSystem/SegmentedPicker/SegmentedPicker.h"
#include "Tavrin/DesignSystem/SidePanelSurface.h"
#include "Tavrin/DesignSystem/StudioColorPicker.h"
#include "Tavrin/DesignSystem/StudioGlass.h"
#include "Tavrin/DesignSystem/StudioSlider.h"
#include "Tavrin/DesignSystem/TilePicker.h"
#include "Tavrin/DesignSystem/ToggleRow.h"
#include "Tavrin/DesignSystem/ToolFan/ToolFanState.h"
#include "Tavrin/DesignSystem/ToolFan/ToolFanView.h"
#include "Tavrin/DesignSystem/ZoomPositionPad.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin::KitGallery {

namespace {

void hover(QWidget* widget) {
    const QPointF centre = QRectF(widget->rect()).center();
    QEnterEvent enter(centre, centre, widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &enter);
}

void press(QWidget* widget) {
    const QPointF centre = QRectF(widget->rect()).center();
    QMouseEvent down(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
}

void settle() {
    for (int i = 0; i < 40; ++i) {
        Animator::advanceAll(0.05);
        QApplication::processEvents();
    }
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(KitStyle::font(KitStyle::TextStyle::caption));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, SystemColors::label(KitStyle::appearance(), ColorLevel::secondary));
    label->setPalette(p);
    return label;
}

// A page of the gallery: a heading, then rows of a caption and the controls it names.
class Page : public QWidget {
public:
    explicit Page(const QString& title, int width) {
        setAutoFillBackground(true);
        setFixedWidth(width);
        layout_ = new QGridLayout(this);
        layout_->setContentsMargins(20, 16, 20, 20);
        layout_->setHorizontalSpacing(16);
        layout_->setVerticalSpacing(12);
        auto* heading = new SectionTitle(title, this);
        layout_->addWidget(heading, 0, 0, 1, 2);
    }

    // Adds a row; the controls sit side by side, or stacked when vertical.
    QWidget* row(const QString& name, std::vector<QWidget*> controls, bool vertical = false, int spacing = 10) {
        const int r = layout_->rowCount();
        layout_->addWidget(caption(name, this), r, 0, Qt::AlignLeft | Qt::AlignVCenter);
        auto* holder = new QWidget(this);
        QBoxLayout* box = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(holder))
                                   : static_cast<QBoxLayout*>(new QHBoxLayout(holder));
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(spacing);
        for (QWidget* control : controls) {
            box->addWidget(control, 0, vertical ? Qt::Alignment() : Qt::AlignVCenter);
        }
        if (!vertical) {
            box->addStretch(1);
        }
        layout_->addWidget(holder, r, 1);
        return holder;
    }

private:
    QGridLayout* layout_;
};

// A colourful backdrop that glass lets show through.
class Backdrop : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor(38, 70, 140));
        gradient.setColorAt(0.5, QColor(140, 60, 110));
        gradient.setColorAt(1, QColor(230, 140, 60));
        painter.fillRect(rect(), gradient);
        painter.setPen(QPen(QColor(255, 255, 255, 90), 6));
        for (int x = -height(); x < width(); x += 28) {
            painter.drawLine(x, height(), x + height(), 0);
        }
    }
};

QImage grab(QWidget& page, double ratio) {
    page.ensurePolished();
    page.adjustSize();
    if (page.layout() != nullptr) {
        page.layout()->activate();
    }
    page.resize(page.width(),
                page.heightForWidth(page.width()) > 0 ? page.heightForWidth(page.width()) : page.sizeHint().height());
    QApplication::processEvents();
    settle();
    QImage image((QSizeF(page.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Theme::windowSurface(KitStyle::appearance()));
    page.render(&image);
    return image;
}

std::vector<PickerOption> options(std::initializer_list<std::pair<int, const char*>> list) {
    std::vector<PickerOption> out;
    for (const auto& [value, title] : list) {
        out.push_back({value, QString::fromUtf8(title)});
    }
    return out;
}

QWidget* themePage() {
    auto* page = new Page(QStringLiteral("Theme"), 640);
    const std::pair<const char*, QColor> tokens[] = {
        {"accent", Theme::accent()},
        {"accentLight", Theme::accentLight()},
        {"accentDeep", Theme::accentDeep()},
        {"canvas", Theme::canvas()},
        {"tipBackground", Theme::tipBackground(KitStyle::appearance())},
        {"raisedSelection", Theme::raisedSelection(KitStyle::appearance())},
        {"clip", Theme::clip()},
        {"clipBottom", Theme::clipBottom()},
        {"clipRing", Theme::clipRing()},
        {"clipShade", Theme::clipShade()},
        {"layout", Theme::layout()},
        {"layoutBottom", Theme::layoutBottom()},
        {"layoutRing", Theme::layoutRing()},
        {"layoutShade", Theme::layoutShade()},
        {"mask", Theme::mask()},
        {"maskBottom", Theme::maskBottom()},
        {"maskRing", Theme::maskRing()},
        {"maskShade", Theme::maskShade()},
    };
    std::vector<QWidget*> row;
    int count = 0;
    for (const auto& [name, colour] : tokens) {
        auto* swatch = new QLabel(page);
        swatch->setFixedSize(88, 40);
        swatch->setAlignment(Qt::AlignBottom | Qt::AlignLeft);
        swatch->setText(QString::fromUtf8(name));
        swatch->setFont(KitStyle::font(KitStyle::TextStyle::caption));
        swatch->setStyleSheet(QStringLiteral("background:%1; color:%2; border-radius:6px; padding:3px;")
                                  .arg(colour.name(QColor::HexArgb), colour.lightness() > 150 ? "black" : "white"));
        row.push_back(swatch);
        if (++count % 6 == 0) {
            page->row(QString(), row, false, 6);
            row.clear();
        }
    }
    return page;
}

QWidget* glassPage() {
    auto* page = new Page(QStringLiteral("Glass and surfaces"), 640);
    auto* backdrop = new Backdrop(page);
    backdrop->setFixedSize(420, 120);
    const struct {
        const char* name;
        GlassStyle style;
        std::optional<double> radius;
    } glasses[] = {
        {"regular", {}, 16},
        {"clear", {std::nullopt, false, true}, 16},
        {"tinted", {QColor(255, 94, 31, 120), true, false}, std::nullopt},
    };
    int x = 14;
    for (const auto& g : glasses) {
        auto* surface = new GlassSurface(backdrop);
        surface->setGlassStyle(g.style);
        surface->setCornerRadius(g.radius);
        surface->setGeometry(x, 30, 120, 60);
        auto* label = new QLabel(QString::fromUtf8(g.name), surface);
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(0, 0, 120, 60);
        x += 134;
    }
    page->row(QStringLiteral("studioGlass"), {backdrop});

    auto* behind = new Backdrop(page);
    behind->setFixedSize(420, 80);
    auto* open = new SidePanelSurface(behind);
    open->setGeometry(14, 10, 120, 60);
    auto* closed = new SidePanelSurface(behind);
    closed->setOpen(false);
    closed->setGeometry(148, 10, 120, 60);
    auto* divider = new PanelDivider(behind);
    divider->setGeometry(282, 40, 120, 1);
    page->row(QStringLiteral("side panel open, closed"), {behind});

    auto makeCanvas = [page](bool inset) {
        auto* content = new QLabel(inset ? QStringLiteral("inset") : QStringLiteral("plain"));
        content->setAlignment(Qt::AlignCenter);
        auto* card = new CanvasCard(content, {inset, Theme::canvas(), true, true}, page);
        card->setFixedSize(180, 90);
        return card;
    };
    page->row(QStringLiteral("CanvasCard"), {makeCanvas(true), makeCanvas(false)});
    return page;
}

QWidget* buttonsPage() {
    auto* page = new Page(QStringLiteral("Buttons"), 640);
    using CS = ControlStyle::ChipSize;
    for (const bool prominent : {false, true}) {
        for (const CS size : {CS::regular, CS::small}) {
            std::vector<QWidget*> chips;
            for (const char* state : {"Rest", "Hover", "Pressed", "Disabled"}) {
                auto* chip = new ChipButton(QString::fromUtf8(state), size, prominent, page);
                chip->setSymbol("star.fill");
                chips.push_back(chip);
            }
            hover(chips[1]);
            press(chips[2]);
            hover(chips[3]);
            chips[3]->setEnabled(false);
            page->row(
                QStringLiteral("chip %1%2").arg(size == CS::small ? "small" : "regular", prominent ? " prominent" : ""),
                chips);
        }
    }
    using GS = ControlStyle::GlassActionSize;
    for (const GS size : {GS::regular, GS::compact}) {
        auto* plain = new GlassActionButton(QStringLiteral("Not Now"), false, QColor(), size, page);
        auto* prominent = new GlassActionButton(QStringLiteral("Move"), true, Theme::accent(), size, page);
        auto* pressed = new GlassActionButton(QStringLiteral("Pressed"), true, Theme::accent(), size, page);
        auto* disabled = new GlassActionButton(QStringLiteral("Disabled"), false, QColor(), size, page);
        press(pressed);
        disabled->setEnabled(false);
        page->row(QStringLiteral("glass action %1").arg(size == GS::compact ? "compact" : "regular"),
                  {plain, prominent, pressed, disabled});
    }
    auto* wide =
        new GlassActionButton(QStringLiteral("Move to Applications Folder"), true, Theme::accent(), GS::regular, page);
    wide->setFillsWidth(true);
    wide->setMinimumWidth(420);
    page->row(QStringLiteral("purchase label"), {wide});
    const std::vector<QWidget*> icons{
        new IconButton("gearshape", QStringLiteral("Settings"), QStringLiteral("Ctrl+,"), 15, TipEdge::bottom, page),
        new IconButton("trash", QStringLiteral("Delete"), std::nullopt, 13, TipEdge::bottom, page),
        new IconButton("square.and.arrow.up", QStringLiteral("Share"), std::nullopt, 17, TipEdge::bottom, page),
        new PressDownButton("play.fill", QStringLiteral("Play"), page),
        new PressDownButton("pause.fill", QStringLiteral("Pause"), page),
        new BundledIconImage(BundledIcon::modeDisplay, "display", 24, page),
        new BundledIconImage(BundledIcon::modeArea, "rectangle.dashed", 24, page),
        new BundledIconImage(std::nullopt, "camera", 24, page),
    };
    page->row(QStringLiteral("icons"), icons);
    return page;
}

QWidget* togglesPage() {
    auto* page = new Page(QStringLiteral("Toggle rows"), 520);
    auto* first = new ToggleRow(QStringLiteral("Show Cursor"), QStringLiteral("Draw the pointer over the recording."),
                                "cursorarrow", true, page);
    auto* second = new ToggleRow(QStringLiteral("Motion Blur"), std::nullopt, std::nullopt, false, page);
    auto* third =
        new ToggleRow(QStringLiteral("Click Sounds"), QStringLiteral("Needs system audio."), "sparkles", true, page);
    third->setEnabled(false);
    for (auto* row : {first, second, third}) {
        row->setFixedWidth(400);
    }
    page->row(QStringLiteral("on, symbol"), {first});
    page->row(QStringLiteral("off, plain"), {second});
    page->row(QStringLiteral("disabled"), {third});
    return page;
}

QWidget* sectionsPage() {
    auto* page = new Page(QStringLiteral("Sections and fields"), 640);
    auto makeSection = [page](const char* title, const char* key, bool expanded) {
        auto* content = new QWidget();
        auto* box = new QVBoxLayout(content);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(new ToggleRow(QStringLiteral("Rotate Cursor"), std::nullopt, std::nullopt, true));
        auto* section =
            new DisclosureSection(QString::fromUtf8(title), QString::fromUtf8(key), expanded, content, page);
        section->setFixedWidth(360);
        return section;
    };
    page->row(QStringLiteral("expanded"), {makeSection("Rotation", "gallery.disclosure.expanded", true)});
    auto* collapsed = makeSection("Advanced", "gallery.disclosure.collapsed", false);
    hover(collapsed->header());
    page->row(QStringLiteral("collapsed, hovered"), {collapsed});
    page->row(QStringLiteral("section title"), {new SectionTitle(QStringLiteral("Background"), page)});
    auto* regular = new StudioTextField(StudioTextField::Size::regular, page);
    regular->setPlaceholderText(QStringLiteral("Phrase to hide"));
    regular->setFixedWidth(220);
    auto* large = new StudioTextField(StudioTextField::Size::large, page);
    large->setText(QStringLiteral("name@example.com"));
    large->setFixedWidth(220);
    page->row(QStringLiteral("text fields"), {regular, large});
    return page;
}

QWidget* pickersPage() {
    auto* page = new Page(QStringLiteral("Pickers"), 600);
    auto* formats = new OptionPicker(options({{0, "MP4"}, {1, "GIF"}, {2, "HEVC"}, {3, "ProRes"}}), 1, page);
    formats->setDisabledValues({3});
    formats->setFixedWidth(420);
    page->row(QStringLiteral("option picker"), {formats});
    auto* swatches = new OptionPicker(options({{0, "Sunset"}, {1, "Forest"}, {2, "Violet"}}), 2, page);
    swatches->setSwatch([](const QVariant& v) {
        const QColor colours[] = {Theme::accent(), Theme::layout(), Theme::mask()};
        return colours[v.toInt() % 3];
    });
    swatches->setFixedWidth(420);
    page->row(QStringLiteral("with swatches"), {swatches});
    auto* narrow = new OptionPicker(
        options({{0, "0.5×"}, {1, "1×"}, {2, "1.5×"}, {3, "2×"}, {4, "3×"}, {5, "4×"}, {6, "Custom"}}), 3, page);
    narrow->setFixedWidth(200);
    page->row(QStringLiteral("wrapping"), {narrow});

    auto* large = new SegmentedPicker(options({{0, "Video"}, {1, "GIF"}, {2, "Link"}}), QVariant(1),
                                      SegmentedPicker::Size::large, 60, {}, page);
    large->setFixedWidth(360);
    page->row(QStringLiteral("segmented large"), {large});
    auto* symbols = new SegmentedPicker(
        options({{0, "Display"}, {1, "Window"}, {2, "Area"}}), QVariant(0), SegmentedPicker::Size::extraLarge, 0,
        [](const QVariant& v) {
            const char* names[] = {"display", "macwindow", "rectangle.dashed"};
            return std::string(names[v.toInt() % 3]);
        },
        page);
    symbols->setFixedWidth(420);
    hover(symbols->pills()->segments()[1]);
    page->row(QStringLiteral("extra large, symbols"), {symbols});
    auto* none = new SegmentedPicker(options({{0, "Recent"}, {1, "Pinned"}}), std::nullopt,
                                     SegmentedPicker::Size::large, 0, {}, page);
    page->row(QStringLiteral("no selection"), {none});
    return page;
}

QWidget* tilesPage() {
    auto* page = new Page(QStringLiteral("Tiles"), 600);
    std::vector<TileOption> layouts = {
        {0, QStringLiteral("Overlay"), TileIcon::symbol("camera"),
         QStringLiteral("The camera floats over the screen.")},
        {1, QStringLiteral("Split"), TileIcon::symbol("macwindow"), QStringLiteral("Screen and camera side by side.")},
        {2, QStringLiteral("Camera Only"), TileIcon::symbol("record.circle"), std::nullopt},
    };
    auto* row = new TilePicker(layouts, 1, std::nullopt, true, page);
    row->setFixedWidth(420);
    page->row(QStringLiteral("one row, caption"), {row});
    std::vector<TileOption> ratios = {
        {0, QStringLiteral("16:9"), TileIcon::ratio(16, 9), std::nullopt},
        {1, QStringLiteral("9:16"), TileIcon::ratio(9, 16), std::nullopt},
        {2, QStringLiteral("1:1"), TileIcon::ratio(1, 1), std::nullopt},
        {3, QStringLiteral("4:3"), TileIcon::ratio(4, 3), std::nullopt},
        {4, QStringLiteral("Auto"), TileIcon::symbol("sparkles"), std::nullopt},
    };
    auto* grid = new TilePicker(ratios, 0, 3, false, page);
    grid->setFixedWidth(320);
    press(grid->tiles()[2]);
    page->row(QStringLiteral("grid, pressed"), {grid});
    auto* empty = new ImageTile(page);
    empty->setFixedSize(72, 72);
    QImage picture(120, 80, QImage::Format_RGB32);
    {
        QPainter p(&picture);
        QLinearGradient g(0, 0, 120, 80);
        g.setColorAt(0, QColor(60, 120, 200));
        g.setColorAt(1, QColor(240, 170, 80));
        p.fillRect(picture.rect(), g);
        p.setBrush(QColor(255, 255, 255, 200));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(80, 30), 14, 14);
    }
    auto* filled = new ImageTile(page);
    filled->setImage(picture);
    filled->setFixedSize(72, 72);
    auto* selected = new ImageTile(page);
    selected->setImage(picture);
    selected->setSelected(true);
    selected->setFixedSize(72, 72);
    page->row(QStringLiteral("image tiles"), {empty, filled, selected});
    return page;
}

QWidget* gridPage() {
    auto* page = new Page(QStringLiteral("Position grid and flow"), 520);
    std::array<std::optional<QVariant>, 9> positions;
    for (int i = 0; i < 9; ++i) {
        if (i != 4) {
            positions[std::size_t(i)] = i;
        }
    }
    auto* grid = new PositionGrid(
        positions, 2, [](const QVariant& v) { return QStringLiteral("Position %1").arg(v.toInt()); },
        QStringLiteral("Alignment"), page);
    grid->setFixedWidth(132);
    page->row(QStringLiteral("position grid"), {grid});
    auto* flowHolder = new QWidget(page);
    auto* flow = new FlowLayout(flowHolder, 6);
    for (const char* name : {"Safari", "Terminal", "Xcode", "Mail", "Notes", "Preview", "Music"}) {
        auto* chip = new ChipButton(QString::fromUtf8(name), ControlStyle::ChipSize::small, false, flowHolder);
        flow->addWidget(chip);
    }
    flowHolder->setFixedWidth(240);
    flowHolder->setFixedHeight(flow->heightForWidth(240));
    page->row(QStringLiteral("flow layout"), {flowHolder});
    auto* still = new ChipButton(QStringLiteral("Still"), ControlStyle::ChipSize::small, false, page);
    auto* shaking = new ChipButton(QStringLiteral("Wiggling"), ControlStyle::ChipSize::small, true, page);
    auto* wiggle = new Wiggle(shaking);
    shaking->setGraphicsEffect(wiggle);
    wiggle->setActive(true);
    page->row(QStringLiteral("wiggle"), {still, shaking});
    return page;
}

QWidget* dialogPage() {
    auto* page = new Page(QStringLiteral("Dialog"), 600);
    auto* content = new QWidget();
    auto* box = new QVBoxLayout(content);
    box->setContentsMargins(24, 28, 24, 20);
    box->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("Move to Applications?"));
    QFont titleFont = KitStyle::font(KitStyle::TextStyle::title3);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    box->addWidget(title);
    auto* message = new QLabel(QStringLiteral("Tavrin works best from the Applications folder."));
    message->setWordWrap(true);
    box->addWidget(message);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(new GlassActionButton(QStringLiteral("Not Now")));
    buttons->addWidget(new GlassActionButton(QStringLiteral("Move"), true, Theme::accent()));
    box->addLayout(buttons);
    auto* frame = new QWidget(page);
    frame->setFixedWidth(420);
    auto* frameBox = new QVBoxLayout(frame);
    frameBox->setContentsMargins(0, 0, 0, 0);
    auto* root = new DialogRoot(
        content, 420, [](double) {}, frame);
    root->setFixedHeight(int(root->contentHeight()));
    frameBox->addWidget(root);
    frame->setAutoFillBackground(true);
    page->row(QStringLiteral("content"), {frame});
    return page;
}

QWidget* slidersPage() {
    auto* page = new Page(QStringLiteral("Sliders"), 600);
    const FillSlider::Format percent = [](double v) { return std::to_string(int(std::lround(v * 100))) + "%"; };
    const auto make = [&](double value, SliderSize size, const char* title, bool format) {
        auto* slider = new FillSlider(value, {0, 1}, std::nullopt, FillSlider::Style::fill, QString::fromUtf8(title),
                                      format ? percent : FillSlider::Format{}, false, true, page);
        slider->setControlSize(size);
        slider->setFixedWidth(240);
        return slider;
    };
    page->row(QStringLiteral("regular, small"),
              {make(0.6, SliderSize::regular, "Opacity", true), make(0.3, SliderSize::small, "Blur", true)}, true, 8);
    page->row(QStringLiteral("mini, no value"), {make(0.45, SliderSize::mini, "Size", false)});
    auto* hovered = make(0.7, SliderSize::regular, "Hovered", true);
    hover(hovered);
    auto* dragged = make(0.35, SliderSize::regular, "Dragged", true);
    press(dragged);
    page->row(QStringLiteral("hover, drag"), {hovered, dragged}, true, 8);
    auto* disabled = make(0.5, SliderSize::regular, "Disabled", true);
    disabled->setEnabled(false);
    auto* handle = new FillSlider(0.5, {0, 1}, std::nullopt, FillSlider::Style::handle, QStringLiteral("Handle"), {},
                                  false, true, page);
    handle->setFixedWidth(240);
    page->row(QStringLiteral("disabled, handle"), {disabled, handle}, true, 8);
    auto* studio = new StudioSlider(0.4, {0, 1}, 1.0, percent, QStringLiteral("Shadow"));
    studio->setFixedWidth(280);
    auto* stepped = new SteppedSlider(QStringLiteral("Padding"), 2, 5,
                                      [](int i) { return QString::number(8 * (i + 1)) + QStringLiteral(" pt"); });
    stepped->setFixedWidth(280);
    page->row(QStringLiteral("studio, stepped"), {studio, stepped}, true, 8);
    return page;
}

QWidget* colorsPage() {
    auto* page = new Page(QStringLiteral("Colour"), 600);
    RecentColorsStore::shared().setStored(
        QStringLiteral("#ff5e1f,#1e90ff,#34c759,#ffffff,#000000,#af52de,#ffcc00,#8e8e93,#ff2d55"));
    auto* picker = new StudioColorPicker(QStringLiteral("#ff5e1f"), page);
    picker->setFixedWidth(260);
    auto* pad = new SaturationBrightnessPad(HSBColor(0.6, 0.7, 0.8), 8, page);
    pad->setFixedSize(200, 120);
    auto* bar = new HueBar(HSBColor(0.6, 1, 1), 14, page);
    bar->setFixedWidth(200);
    page->row(QStringLiteral("picker"), {picker});
    page->row(QStringLiteral("pad, hue bar"), {pad, bar}, true, 12);
    return page;
}

QWidget* helpersPage() {
    auto* page = new Page(QStringLiteral("Tips, zoom pad and tool fan"), 640);
    auto* bubble = new HoverTipBubble(page);
    bubble->setContent({QStringLiteral("Record"), QStringLiteral("Ctrl+R"), TipEdge::bottom});
    bubble->setFixedSize(bubble->sizeHint());
    auto* plain = new HoverTipBubble(page);
    plain->setContent({QStringLiteral("Pick a color from the screen"), std::nullopt, TipEdge::bottom});
    plain->setFixedSize(plain->sizeHint());
    page->row(QStringLiteral("hover tips"), {bubble, plain});

    QImage picture(320, 180, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&picture);
        Backdrop backdrop;
        backdrop.resize(320, 180);
        backdrop.render(&painter);
    }
    auto* pad = new ZoomPositionPad(page);
    pad->setImage(picture);
    pad->setContentSize({1600, 900});
    pad->setTarget({0.35, 0.4});
    pad->setWindow(Rect(0.1, 0.15, 0.5, 0.5));
    pad->setFixedSize(240, 135);
    auto* beyond = new ZoomPositionPad(page);
    beyond->setImage(picture);
    beyond->setContentSize({1600, 900});
    beyond->setTarget({0.9, 0.5});
    beyond->setWindow(Rect(0.7, 0.25, 0.5, 0.5));
    beyond->setFixedSize(240, 135);
    page->row(QStringLiteral("zoom pads"), {pad, beyond});

    auto* backdrop = new Backdrop(page);
    backdrop->setFixedSize(560, 300);
    auto* state = new ToolFanState;
    state->setParent(page);
    std::vector<ToolFanItem> items;
    const std::pair<const char*, std::string> petals[] = {{"Area", "rectangle.dashed"},
                                                          {"Display", "display"},
                                                          {"Device", "apps.iphone"},
                                                          {"Scroll", "arrow.down.app.dashed"}};
    for (const auto& [label, symbol] : petals) {
        items.push_back({QString::fromUtf8(label),
                         QString::fromUtf8(label),
                         QStringLiteral("Capture ") + QString::fromUtf8(label),
                         symbol,
                         false,
                         {}});
    }
    items[0].isArmed = true;
    state->setItems(items);
    state->setExpanded(true, KitAnimation::none());
    state->setLabelsVisible(true, KitAnimation::none());
    state->setBordersVisible(true, KitAnimation::none());
    state->setHighlighted(1, KitAnimation::none());
    auto* fan = new ToolFanView(*state, backdrop);
    fan->move(0, -110);
    page->row(QStringLiteral("tool fan"), {backdrop});
    return page;
}

}  // namespace

std::vector<Sheet> render(double devicePixelRatio) {
    const bool testClock = Animator::usesTestClock();
    Animator::useTestClock(true);
    // The sheets are composed here, so what lies behind glass shows through as under a compositor.
    StudioGlass::overrideBackdrop(StudioGlass::Backdrop::translucent);
    RecentColorsStore::shared().keepInMemory(true);
    const std::pair<const char*, std::function<QWidget*()>> pages[] = {
        {"theme", themePage},       {"glass", glassPage},     {"buttons", buttonsPage}, {"toggles", togglesPage},
        {"sections", sectionsPage}, {"pickers", pickersPage}, {"tiles", tilesPage},     {"grid", gridPage},
        {"dialog", dialogPage},     {"sliders", slidersPage}, {"colors", colorsPage},   {"helpers", helpersPage},
    };
    std::vector<Sheet> sheets;
    for (const auto& [name, make] : pages) {
        std::unique_ptr<QWidget> page(make());
        sheets.push_back({QString::fromUtf8(name), grab(*page, devicePixelRatio)});
    }
    Animator::useTestClock(testClock);
    StudioGlass::overrideBackdrop(std::nullopt);
    RecentColorsStore::shared().keepInMemory(false);
    return sheets;
}

}  // namespace tavrin::KitGallery
