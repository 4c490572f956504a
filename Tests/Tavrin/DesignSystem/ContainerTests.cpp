#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "Tavrin/DesignSystem/CanvasCard.h"
#include "Tavrin/DesignSystem/DialogWindow.h"
#include "Tavrin/DesignSystem/DisclosureSection.h"
#include "Tavrin/DesignSystem/SectionTitle.h"
#include "Tavrin/DesignSystem/SidePanelSurface.h"
#include "Tavrin/DesignSystem/StudioGlass.h"
#include "Tavrin/DesignSystem/ToggleRow.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin {
namespace {

using testing::runAnimations;

QImage draw(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

TEST(StudioGlass, FallbackLayersAreMaterialTintAndHairline) {
    StudioGlass::overrideBackdrop(StudioGlass::Backdrop::translucent);
    const auto paint = [](const GlassStyle& style) {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QPainterPath shape;
        shape.addRect(QRectF(4, 4, 32, 32));
        StudioGlass::paint(painter, shape, style, Appearance::dark);
        return image;
    };
    const QColor regular = paint({}).pixelColor(20, 20);
    EXPECT_NEAR(regular.alphaF(), SystemColors::material(Appearance::dark, Material::regular, false).alphaF(), 0.01);
    const QColor clear = paint({std::nullopt, false, true}).pixelColor(20, 20);
    EXPECT_LT(clear.alphaF(), regular.alphaF());  // the ultra-thin material
    // interactive changes nothing here.
    EXPECT_EQ(paint({std::nullopt, true, false}), paint({}));
    const QColor tinted = paint({QColor(255, 0, 0), false, false}).pixelColor(20, 20);
    EXPECT_EQ(tinted.rgb(), QColor(255, 0, 0).rgb());
    // The hairline: white at 0.12, half a point wide, straddling the edge.
    const QColor edge = paint({}).pixelColor(4, 20);
    EXPECT_GT(edge.lightness(), regular.lightness());
    StudioGlass::overrideBackdrop(StudioGlass::Backdrop::opaque);
    EXPECT_EQ(paint({}).pixelColor(20, 20).alpha(), 255);
}

TEST(StudioGlassContainer, LaysOutItsContentUnchanged) {
    auto* content = new QLabel(QStringLiteral("Glass"));
    StudioGlassContainer container(12, content);
    EXPECT_EQ(container.sizeHint(), content->sizeHint());
    container.resize(120, 40);
    container.show();
    EXPECT_EQ(content->geometry(), QRect(0, 0, 120, 40));
    EXPECT_EQ(container.spacing(), 12);
}

TEST(SidePanelSurface, ClosedIsOpaqueWindowSurface) {
    StudioGlass::overrideBackdrop(StudioGlass::Backdrop::translucent);
    SidePanelSurface panel;
    panel.resize(20, 20);
    EXPECT_LT(draw(panel).pixelColor(10, 10).alpha(), 255);
    panel.setOpen(false);
    EXPECT_EQ(draw(panel).pixelColor(10, 10).rgba(), Theme::windowSurface(Appearance::dark).rgba());
}

TEST(CanvasCard, InsetCardPadsRoundsAndShadows) {
    auto* content = new QLabel(QStringLiteral("canvas"));
    CanvasCard plain(content, {false, Qt::black, true, true});
    plain.resize(200, 100);
    plain.show();
    EXPECT_EQ(plain.cardRect(), QRectF(0, 0, 200, 100));  // no padding, shadow or edge
    EXPECT_EQ(content->geometry(), QRect(0, 0, 200, 100));
    const QImage plainImage = draw(plain);
    EXPECT_EQ(plainImage.pixelColor(0, 0).rgb(), QColor(Qt::black).rgb());

    plain.setOptions({true, Qt::black, true, true});
    EXPECT_EQ(plain.cardRect(), QRectF(5, 0, 190, 95));  // leading, bottom and trailing, not top
    EXPECT_EQ(content->geometry(), QRect(5, 0, 190, 95));
    EXPECT_FALSE(plain.shape().contains(QPointF(5.5, 0.5)));  // rounded corner
    const QImage inset = draw(plain);
    EXPECT_GT(inset.pixelColor(100, 96).alpha(), 0);  // the shadow below the card

    plain.setOptions({true, Qt::black, true, false});
    EXPECT_EQ(draw(plain).pixelColor(100, 97).alpha(), 0);  // no shadow layer at all
}

TEST(ToggleRow, SwitchWritesOnceAndCarriesAccessibility) {
    ToggleRow row(QStringLiteral("Show Cursor"), QStringLiteral("Draw the pointer."), "cursorarrow", false);
    row.resize(300, 50);
    row.show();
    QSignalSpy toggled(&row, &ToggleRow::toggled);
    SwitchControl* toggle = row.toggle();
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("Show Cursor"));
    EXPECT_EQ(toggle->accessibleDescription(), QStringLiteral("Draw the pointer."));
    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_TRUE(toggled.front().front().toBool());
    EXPECT_TRUE(row.isOn());
    runAnimations(1);
    EXPECT_EQ(toggle->knobPosition(), 1);
    QTest::keyClick(toggle, Qt::Key_Space);
    EXPECT_FALSE(row.isOn());
    EXPECT_EQ(toggled.count(), 2);
    // The switch sits at the trailing edge; the symbol takes a 24-point column.
    EXPECT_EQ(toggle->geometry().right(), row.width() - 1);
    ASSERT_NE(row.symbolView(), nullptr);
    EXPECT_EQ(row.symbolView()->width(), 24);
    EXPECT_EQ(row.titleLabel()->x(), 24 + 10);

    row.setEnabled(false);
    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
    EXPECT_EQ(toggled.count(), 2);

    ToggleRow plain(QStringLiteral("Motion Blur"), std::nullopt, std::nullopt, true);
    plain.resize(300, 40);
    plain.show();
    EXPECT_EQ(plain.symbolView(), nullptr);
    EXPECT_EQ(plain.titleLabel()->x(), 0);  // no 24-point gap
    EXPECT_EQ(plain.toggle()->accessibleDescription(), QString());
    EXPECT_EQ(plain.subtitleLabel(), nullptr);
    EXPECT_LT(plain.sizeHint().height(), row.sizeHint().height());  // one line high
}

QWidget* sectionContent() {
    auto* content = new QWidget();
    auto* box = new QVBoxLayout(content);
    box->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Rotation settings"));
    label->setFixedHeight(40);
    box->addWidget(label);
    return content;
}

TEST(DisclosureSection, RemembersItsStateAndKeepsTwinsInStep) {
    QSettings().remove(QStringLiteral("disclosure.test.rotation"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new DisclosureSection(QStringLiteral("Rotation"), QStringLiteral("disclosure.test.rotation"), false,
                                        sectionContent());
    auto* twin = new DisclosureSection(QStringLiteral("Rotation"), QStringLiteral("disclosure.test.rotation"), false,
                                       sectionContent());
    layout->addWidget(first);
    layout->addWidget(twin);
    window.resize(300, 300);
    window.show();
    EXPECT_FALSE(first->isExpanded());
    const int collapsedHeight = first->sizeHint().height();

    QTest::mouseClick(first->header(), Qt::LeftButton, {}, QPoint(first->header()->width() - 5, 5));
    EXPECT_TRUE(first->isExpanded());
    EXPECT_TRUE(twin->isExpanded());
    EXPECT_TRUE(QSettings().value(QStringLiteral("disclosure.test.rotation")).toBool());
    runAnimations(0.05);
    const double midway = first->sizeHint().height();
    EXPECT_GT(midway, collapsedHeight);
    EXPECT_LT(midway, collapsedHeight + 12 + 40);
    runAnimations(1.5);
    EXPECT_EQ(first->sizeHint().height(), collapsedHeight + 12 + 40);  // 12 points above the content
    EXPECT_EQ(first->header()->chevronAngle(), 90);
    EXPECT_EQ(first->contentOpacity(), 1);

    // A new section with the key opens as stored, whatever its default.
    DisclosureSection again(QStringLiteral("Rotation"), QStringLiteral("disclosure.test.rotation"), false,
                            sectionContent());
    EXPECT_TRUE(again.isExpanded());
}

TEST(DisclosureSection, ReduceMotionFadesOnlyAndTheChevronJumps) {
    KitStyle::setReduceMotionOverride(true);
    DisclosureSection section(QStringLiteral("Advanced"), QStringLiteral("disclosure.test.advanced"), false,
                              sectionContent());
    section.resize(300, 100);
    section.show();
    const int collapsedHeight = section.sizeHint().height();
    section.toggle();
    EXPECT_EQ(section.header()->chevronAngle(), 90);                     // jumps
    EXPECT_EQ(section.sizeHint().height(), collapsedHeight + 12 + 40);  // the room opens at once
    runAnimations(0.075);
    EXPECT_GT(section.contentOpacity(), 0.2);
    EXPECT_LT(section.contentOpacity(), 0.8);
    runAnimations(0.1);
    EXPECT_EQ(section.contentOpacity(), 1);  // 0.15 s
    KitStyle::setReduceMotionOverride(false);
}

TEST(DisclosureSection, HeaderHoverPressAndAccessibility) {
    DisclosureSection section(QStringLiteral("Transcript"), QStringLiteral("disclosure.test.transcript"), true,
                              sectionContent());
    section.resize(300, 100);
    section.show();
    DisclosureHeader* header = section.header();
    EXPECT_FALSE(header->isHovered());
    QEnterEvent enter(QPointF(280, 5), QPointF(280, 5), QPointF(280, 5));  // the empty space right of the title
    QApplication::sendEvent(header, &enter);
    EXPECT_TRUE(header->isHovered());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(header, &leave);
    EXPECT_FALSE(header->isHovered());

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(header);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Heading);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Transcript"));
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("Expanded"));
    QTest::keyClick(header, Qt::Key_Space);
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("Collapsed"));
}

TEST(SectionTitleAndTextField, FontsHoldWhateverSurrounds) {
    QWidget parent;
    QFont large = parent.font();
    large.setPixelSize(28);
    auto* title = new SectionTitle(QStringLiteral("Background"), &parent);
    auto* regular = new StudioTextField(StudioTextField::Size::regular, &parent);
    auto* big = new StudioTextField(StudioTextField::Size::large, &parent);
    parent.setFont(large);
    EXPECT_EQ(title->font().pixelSize(), KitStyle::font(KitStyle::TextStyle::headline).pixelSize());
    EXPECT_EQ(regular->font().pixelSize(), KitStyle::font(KitStyle::TextStyle::body).pixelSize());
    EXPECT_EQ(big->font().pixelSize(), 15);
    EXPECT_EQ(regular->textMargins(), QMargins(10, 8, 10, 8));
    EXPECT_EQ(big->textMargins(), QMargins(14, 11, 14, 11));
    EXPECT_FALSE(regular->hasFrame());
    // Focus changes nothing of the background.
    regular->resize(200, 34);
    parent.show();
    const QImage before = draw(*regular);
    regular->setFocus();
    const QImage after = draw(*regular);
    EXPECT_EQ(before.pixelColor(3, 17), after.pixelColor(3, 17));
    QTest::keyClicks(regular, QStringLiteral("secret"));
    EXPECT_EQ(regular->text(), QStringLiteral("secret"));
}

TEST(DialogWindow, FollowsItsContentsHeightFromTheTopEdge) {
    QLabel* message = nullptr;
    auto* contentLayoutHolder = new QWidget();
    auto window = DialogWindow::make(QStringLiteral("Move to Applications"), 420, [&] {
        auto* box = new QVBoxLayout(contentLayoutHolder);
        box->setContentsMargins(20, 20, 20, 20);
        message = new QLabel(QStringLiteral("Short"));
        message->setFixedHeight(20);
        box->addWidget(message);
        return contentLayoutHolder;
    });
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Move to Applications"));
    EXPECT_EQ(window->width(), 420);
    EXPECT_EQ(window->height(), 100);  // fitting height 60, at least 100 at first
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->minimumSize(), window->maximumSize());  // not resizable by dragging

    // The first report shrinks it without animation.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->height(), 60);

    window->show();
    const int top = window->y();
    message->setFixedHeight(120);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    runAnimations(0.1);
    EXPECT_GT(window->height(), 60);
    EXPECT_LT(window->height(), 160);  // animated
    runAnimations(0.3);
    EXPECT_EQ(window->height(), 160);
    EXPECT_EQ(window->y(), top);  // grows downwards

    // Closing hides it; it is not released.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(DialogWindow::rootOf(*window), nullptr);

    // A report after the window is gone does nothing.
    message->setFixedHeight(30);
    window.reset();
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace tavrin
