#include "platform/local_kit/KitOverlay.h"

#include <algorithm>
#include <memory>

#include "engine/Engine.h"

namespace corvanta::local_kit {

namespace {

// Sizes in CSS pixels of the smallest phone (see phonePixel), scaled to the window.
constexpr float kTitleSize = 22;
constexpr float kSubtitleSize = 14;
constexpr float kRowSize = 16;
constexpr float kSmallSize = 13;       // the bar's label, the hint, a row's second line
constexpr float kSmallestText = 12;    // a long value shrinks to this size, then wraps
constexpr float kRowHeight = 34;       // the least a row takes; a row of wrapped texts takes more
constexpr float kRowGap = 6;           // the least space between the texts of two rows
constexpr float kColumnGap = 10;       // the least space between two texts of one row
constexpr float kIconSize = 28;
constexpr float kButtonHeight = 52;    // every button: above the 48 a finger needs
constexpr float kCloseWidth = 150;
constexpr float kPageButton = 52;      // the square buttons beside the close button
constexpr float kPageButtonGap = 14;   // between them and the close button: no tap lands on both
constexpr float kPanelInset = 14;      // from the panel's edges to its parts
constexpr float kBelowTitle = 66;      // from the panel's top to the bar or the editor
constexpr float kActionHeight = 60;
constexpr float kActionButtonWidth = 112;
constexpr float kFieldHeight = 52;
constexpr float kEditorButtonWidth = 140;
constexpr float kInset = 8;            // inside the editor, around its parts
constexpr float kCaretWidth = 2;
constexpr float kPageArrowSize = 26;

// The game's colours: the message boxes' panel and text, the palette of the pieces.
const engine::Color3B kCover{0, 0, 0};
const engine::Color3B kPanel{44, 44, 52};
const engine::Color3B kPlate{255, 255, 255};  // under every other row, faint
const engine::Color3B kTeal{50, 206, 190};
const engine::Color3B kRed{255, 81, 80};
const engine::Color3B kYellow{255, 197, 55};
const engine::Color3B kBlue{106, 120, 255};
const engine::Color3B kText{236, 236, 240};
const engine::Color3B kButtonText{24, 24, 29};
const engine::Color3B kDimmed{140, 140, 150};
const engine::Color3B kEditorPanel{56, 56, 66};
const engine::Color3B kField{24, 24, 29};
const engine::Color3B kMessage{255, 140, 120};
constexpr const char* kPanelImage = "kit-panel.png";
constexpr const char* kButtonImage = "kit-button.png";
constexpr const char* kSquareImage = "piece-3.png";

// A plain rectangle from a small white texture.
engine::Sprite* rectangle(const engine::Rect& rect, const engine::Color3B& color, uint8_t opacity) {
    static const engine::Image white = [] {
        engine::Image image;
        image.width = image.height = 4;
        image.rgba.assign(4 * 4 * 4, 255);
        return image;
    }();
    engine::Texture2D* texture = engine::Texture2D::createWithImage(white);
    engine::Sprite* sprite = texture ? engine::Sprite::createWithTexture(texture) : nullptr;
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    sprite->setPosition(rect.origin);
    sprite->setScale(rect.size.width / 4, rect.size.height / 4);
    sprite->setColor(color);
    sprite->setOpacity(opacity);
    return sprite;
}

// One of the game's images stretched over `rect` and tinted; a plain rectangle of
// `missing` (else of the tint) where the image is missing, so that the screen still works.
engine::Sprite* plate(const std::string& image, const engine::Rect& rect, const engine::Color3B& color,
                      uint8_t opacity, const engine::Color3B* missing = nullptr) {
    engine::Sprite* sprite = engine::Sprite::create(image);
    if (!sprite || sprite->getContentSize().width <= 0 || sprite->getContentSize().height <= 0) {
        return rectangle(rect, missing ? *missing : color, opacity);
    }
    const engine::Size size = sprite->getContentSize();
    sprite->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    sprite->setPosition(rect.origin);
    sprite->setScale(rect.size.width / size.width, rect.size.height / size.height);
    sprite->setColor(color);
    sprite->setOpacity(opacity);
    return sprite;
}

engine::Label* text(const std::string& font, const std::string& value, float size, const engine::Color3B& color,
                    const engine::Vec2& anchor, const engine::Vec2& position, float maxWidth) {
    engine::Label* label = engine::Label::createWithSystemFont(value, font, size);
    if (!label) return nullptr;
    label->setTextColor(engine::toColor4B(color));
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    if (maxWidth > 0) label->setMaxLineWidth(maxWidth);
    return label;
}

// A one-line text that is made smaller until it is at most `maxWidth` wide, down to
// `smallest`; below that it wraps.
engine::Label* fitted(const std::string& font, const std::string& value, float size, float smallest,
                      const engine::Color3B& color, const engine::Vec2& anchor, const engine::Vec2& position,
                      float maxWidth) {
    engine::Label* label = text(font, value, size, color, anchor, position, 0);
    if (!label) return nullptr;
    const float width = label->getContentSize().width;
    if (width <= maxWidth) return label;
    label->setSystemFontSize(std::max(smallest, size * maxWidth / width));
    if (label->getContentSize().width > maxWidth) label->setMaxLineWidth(maxWidth);
    return label;
}

bool add(engine::Node* parent, engine::Node* child, int z) {
    if (!child) return false;
    parent->addChild(child, z);
    return true;
}

struct ListRow {
    engine::Node* node = nullptr;  // y = 0 on the row's middle line, x in scene coordinates
    float height = 0;              // its tallest text and a gap
};

// The rows of the list as a table: the icons and left texts in one column, the right texts
// in another, every middle text (and its second line) centred in the room between the
// widest of those two (wrapped when it must); a heading spans the whole width. Every other
// row, and the highlighted one, stands on a plate. False when a text cannot be made.
bool listRows(const OverlayContent& content, const OverlayGeometry& g, float p, std::vector<ListRow>* out) {
    const float left = g.panel.getMinX() + kPanelInset * p + 6 * p;
    const float right = g.panel.getMaxX() - kPanelInset * p - 6 * p;
    struct Texts {
        engine::Label *first = nullptr, *middle = nullptr, *last = nullptr, *detail = nullptr;
        engine::Sprite* icon = nullptr;
    };
    std::vector<Texts> texts;
    float firstColumn = 0, lastColumn = 0;  // the widest left and right parts, with their gaps
    for (const OverlayRow& row : content.rows) {
        Texts t;
        if (row.heading) {
            t.middle = text(content.font, row.middle, kRowSize * p, kYellow, engine::Vec2::ANCHOR_MIDDLE,
                            {g.panel.getMidX(), 0}, right - left);
        } else {
            const engine::Color3B color = row.highlighted ? engine::Color3B{255, 255, 255} : row.dimmed ? kDimmed : kText;
            float iconWidth = 0;
            if (!row.icon.empty()) {
                t.icon = plate(row.icon, {left, -0.5f * kIconSize * p, kIconSize * p, kIconSize * p},
                               row.dimmed ? kDimmed : engine::Color3B{255, 255, 255}, row.dimmed ? 150 : 255);
                if (!t.icon) return false;
                iconWidth = kIconSize * p + kColumnGap * p;
            }
            t.first = text(content.font, row.left, kRowSize * p, color, engine::Vec2::ANCHOR_MIDDLE_LEFT,
                           {left + iconWidth, 0}, 0);
            t.middle = text(content.font, row.middle, kRowSize * p, color, engine::Vec2::ANCHOR_MIDDLE, {0, 0}, 0);
            t.last = text(content.font, row.right, kRowSize * p, color, engine::Vec2::ANCHOR_MIDDLE_RIGHT, {right, 0}, 0);
            if (!t.first || !t.last) return false;
            if (!row.detail.empty()) {
                t.detail = text(content.font, row.detail, kSmallSize * p, row.highlighted ? color : kDimmed,
                                engine::Vec2::ANCHOR_MIDDLE_TOP, {0, 0}, 0);
                if (!t.detail) return false;
            }
            const float firstWidth = iconWidth + (row.left.empty() ? 0 : t.first->getContentSize().width + kColumnGap * p);
            firstColumn = std::max(firstColumn, firstWidth);
            if (!row.right.empty()) lastColumn = std::max(lastColumn, t.last->getContentSize().width + kColumnGap * p);
        }
        if (!t.middle) return false;
        texts.push_back(t);
    }
    const float from = left + firstColumn;
    const float to = right - lastColumn;
    const float room = std::max(to - from, 1.0f);
    bool striped = false;
    for (size_t i = 0; i < texts.size(); ++i) {
        const OverlayRow& row = content.rows[i];
        engine::Node* node = engine::Node::create();
        if (!node) return false;
        Texts& t = texts[i];
        float tallest = 0;
        for (engine::Label* label : {t.first, t.last}) {
            if (label) tallest = std::max(tallest, label->getContentSize().height);
        }
        if (!row.heading) {
            if (t.middle->getContentSize().width > room) t.middle->setMaxLineWidth(room);
            if (t.detail && t.detail->getContentSize().width > room) t.detail->setMaxLineWidth(room);
        }
        // The middle text and its second line stand as one block about the row's middle.
        const float middleHeight = t.middle->getContentSize().height;
        const float detailHeight = t.detail ? t.detail->getContentSize().height : 0;
        const float block = middleHeight + detailHeight;
        tallest = std::max(tallest, block);
        if (t.icon) tallest = std::max(tallest, kIconSize * p);
        const float height = std::max(kRowHeight * p, tallest + kRowGap * p);
        const float x = row.heading ? g.panel.getMidX() : 0.5f * (from + to);
        t.middle->setPosition(x, 0.5f * block - 0.5f * middleHeight);
        if (t.detail) t.detail->setPosition(x, 0.5f * block - middleHeight);
        if (!row.heading) striped = !striped;
        if (row.highlighted || (!row.heading && striped)) {
            const engine::Rect band{g.panel.getMinX() + kPanelInset * p, -0.5f * height + 1, g.panel.size.width - 2 * kPanelInset * p,
                                    height - 2};
            if (!add(node, rectangle(band, row.highlighted ? kBlue : kPlate, row.highlighted ? 230 : 14), -1)) return false;
        }
        for (engine::Node* part : {static_cast<engine::Node*>(t.icon), static_cast<engine::Node*>(t.first),
                                   static_cast<engine::Node*>(t.middle), static_cast<engine::Node*>(t.last),
                                   static_cast<engine::Node*>(t.detail)}) {
            if (part) node->addChild(part);
        }
        out->push_back({node, height});
    }
    return true;
}

}  // namespace

float phonePixel(const engine::Size& visible) { return std::max(1.0f, std::min(visible.width, visible.height)) / 360; }

OverlayGeometry overlayGeometry(const engine::Size& visible, const engine::Vec2& origin) {
    const float p = phonePixel(visible);
    const float width = std::min(440 * p, 0.94f * visible.width);
    const float height = std::min(720 * p, 0.97f * visible.height);
    OverlayGeometry g;
    g.panel = engine::Rect(origin.x + 0.5f * (visible.width - width), origin.y + 0.5f * (visible.height - height),
                           width, height);
    const float closeWidth = kCloseWidth * p;
    g.closeButton = engine::Rect(g.panel.getMidX() - 0.5f * closeWidth, g.panel.getMinY() + kPanelInset * p, closeWidth,
                                 kButtonHeight * p);
    const float pageY = g.closeButton.getMidY() - 0.5f * kPageButton * p;
    g.previousPage = engine::Rect(g.closeButton.getMinX() - (kPageButtonGap + kPageButton) * p, pageY, kPageButton * p,
                                  kPageButton * p);
    g.nextPage = engine::Rect(g.closeButton.getMaxX() + kPageButtonGap * p, pageY, kPageButton * p, kPageButton * p);

    const float top = g.panel.getMaxY() - kBelowTitle * p;
    const float inner = g.panel.size.width - 2 * kPanelInset * p;
    g.actionBar = engine::Rect(g.panel.getMinX() + kPanelInset * p, top - kActionHeight * p, inner, kActionHeight * p);
    g.actionButton = engine::Rect(g.actionBar.getMaxX() - kActionButtonWidth * p,
                                  g.actionBar.getMidY() - 0.5f * kButtonHeight * p, kActionButtonWidth * p,
                                  kButtonHeight * p);
    // The editor stays in the panel's upper part, above where a phone's keyboard comes up.
    const float editorHeight = std::max(0.0f, top - g.closeButton.getMaxY() - kPanelInset * p);
    g.editor = engine::Rect(g.panel.getMinX() + kPanelInset * p, top - editorHeight, inner, editorHeight);
    g.editField = engine::Rect(g.editor.getMinX() + kInset * p, g.editor.getMaxY() - (kInset + kFieldHeight) * p,
                               g.editor.size.width - 2 * kInset * p, kFieldHeight * p);
    const float buttonWidth = std::min(kEditorButtonWidth * p, 0.5f * (g.editor.size.width - 3 * kInset * p));
    const float buttonY = g.editor.getMinY() + kInset * p;
    g.cancelButton = engine::Rect(g.editor.getMidX() - 0.5f * kInset * p - buttonWidth, buttonY, buttonWidth,
                                  kButtonHeight * p);
    g.okButton = engine::Rect(g.editor.getMidX() + 0.5f * kInset * p, buttonY, buttonWidth, kButtonHeight * p);
    return g;
}

namespace {

// A button: a menu item over `rect` (its touch area) with the tinted plate and its text,
// faint and untouchable when it does nothing.
engine::MenuItem* addButton(engine::Menu* menu, const std::string& font, float p, const engine::Rect& rect,
                            const std::string& label, const engine::Color3B& color, std::function<void()> onTap,
                            bool enabled = true, const std::string& image = kButtonImage, float textSize = kRowSize) {
    engine::MenuItem* item = engine::MenuItem::create([onTap](engine::Ref*) {
        if (onTap) onTap();
    });
    if (!item) return nullptr;
    item->setContentSize(rect.size);
    item->setPosition(rect.getMidX(), rect.getMidY());
    item->setEnabled(enabled);
    item->setCascadeOpacityEnabled(true);  // a page button with no page on its side is faint
    engine::Sprite* art = plate(image, {0, 0, rect.size.width, rect.size.height}, color, enabled ? 255 : 90);
    const bool dark = color == kYellow || color == kTeal;
    engine::Label* caption = fitted(font, label, textSize * p, kSmallestText * p,
                                    enabled ? (dark ? kButtonText : engine::Color3B{255, 255, 255}) : kDimmed,
                                    engine::Vec2::ANCHOR_MIDDLE, {0.5f * rect.size.width, 0.5f * rect.size.height + 2 * p},
                                    rect.size.width - 12 * p);
    if (!add(item, art, 0) || !add(item, caption, 1)) return nullptr;
    menu->addChild(item);
    return item;
}

// The bar: the label small above the value on the left, the button on the right.
bool addActionBar(engine::Node* root, engine::Menu* menu, const std::string& font, float p, const OverlayGeometry& g,
                  const OverlayAction& action) {
    const float left = g.actionBar.getMinX() + 6 * p;
    const float room = g.actionButton.getMinX() - kColumnGap * p - left;
    if (!add(root, rectangle(g.actionBar, kPlate, 14), 2)) return false;
    engine::Label* label = text(font, action.label, kSmallSize * p, kYellow, engine::Vec2::ANCHOR_TOP_LEFT,
                                {left, g.actionBar.getMaxY() - 4 * p}, room);
    if (!add(root, label, 2)) return false;
    const float valueTop = label->getBoundingBox().getMinY();
    engine::Label* value = fitted(font, action.value, kRowSize * p, kSmallestText * p, kText,
                                  engine::Vec2::ANCHOR_MIDDLE_LEFT, {left, 0}, room);
    if (!value) return false;
    value->setPositionY(0.5f * (valueTop + g.actionBar.getMinY()));
    return add(root, value, 2) && addButton(menu, font, p, g.actionButton, action.button, kBlue, action.onTap);
}

// The editor: its panel, the field with the text, the composing part underlined and
// dimmed after it and the caret, then the hint, the message and the two buttons.
bool addEditor(engine::Node* root, engine::Menu* menu, const std::string& font, float p, const OverlayGeometry& g,
               const OverlayEditor& editor) {
    const engine::Rect& field = g.editField;
    bool ok = add(root, rectangle(g.editor, kEditorPanel, 255), 2);
    if (editor.editing) {
        const float ring = 2 * p;
        ok = ok && add(root,
                       rectangle({field.origin.x - ring, field.origin.y - ring, field.size.width + 2 * ring,
                                  field.size.height + 2 * ring},
                                 kTeal, 255),
                       2);
    }
    ok = ok && add(root, rectangle(field, kField, 255), 2);
    if (!ok) return false;

    // Both parts at one size, made smaller together when they do not fit the field.
    const float margin = 10 * p;
    const float room = field.size.width - 2 * margin - kCaretWidth * p;
    engine::Label* typed = text(font, editor.text, kRowSize * p, kText, engine::Vec2::ANCHOR_MIDDLE_LEFT, {0, 0}, 0);
    engine::Label* composing =
        text(font, editor.composing, kRowSize * p, kDimmed, engine::Vec2::ANCHOR_MIDDLE_LEFT, {0, 0}, 0);
    if (!typed || !composing) return false;
    const float width = typed->getContentSize().width + composing->getContentSize().width;
    if (width > room) {
        const float size = kRowSize * p * room / width;
        typed->setSystemFontSize(size);
        composing->setSystemFontSize(size);
    }
    float x = field.getMinX() + margin;
    const float y = field.getMidY();
    typed->setPosition(x, y);
    x += editor.text.empty() ? 0 : typed->getContentSize().width;
    composing->setPosition(x, y);
    ok = add(root, typed, 3) && add(root, composing, 3);
    if (!editor.composing.empty()) {
        const float underlineY = y - 0.5f * composing->getContentSize().height - p;
        ok = ok && add(root, rectangle({x, underlineY, composing->getContentSize().width, p}, kDimmed, 255), 3);
        x += composing->getContentSize().width;
    }
    if (editor.editing) {
        const float caretHeight = std::min(0.7f * field.size.height, typed->getContentSize().height + 3 * p);
        ok = ok && add(root, rectangle({x + 1, y - 0.5f * caretHeight, kCaretWidth * p, caretHeight}, kText, 255), 3);
    }
    // The field itself is a touch area: a tap on it starts the editing again.
    engine::MenuItem* fieldItem = engine::MenuItem::create([onField = editor.onField](engine::Ref*) {
        if (onField) onField();
    });
    if (!fieldItem) return false;
    fieldItem->setContentSize(field.size);
    fieldItem->setPosition(field.getMidX(), field.getMidY());
    menu->addChild(fieldItem);

    const float textWidth = g.editor.size.width - 2 * kInset * p;
    engine::Label* hint = text(font, editor.hint, kSmallSize * p, kText, engine::Vec2::ANCHOR_MIDDLE_TOP,
                               {g.editor.getMidX(), field.getMinY() - 6 * p}, textWidth);
    ok = ok && add(root, hint, 3);
    if (ok && !editor.message.empty()) {
        ok = add(root,
                 text(font, editor.message, kSmallSize * p, kMessage, engine::Vec2::ANCHOR_MIDDLE_TOP,
                      {g.editor.getMidX(), hint->getBoundingBox().getMinY() - 4 * p}, textWidth),
                 3);
    }
    if (!ok) return false;
    engine::MenuItem* cancel = addButton(menu, font, p, g.cancelButton, editor.cancel, kRed, editor.onCancel);
    engine::MenuItem* okButton = addButton(menu, font, p, g.okButton, editor.ok, kTeal, editor.onOk, editor.okEnabled);
    if (!cancel || !okButton) return false;
    (editor.okEnabled ? okButton : cancel)->setMainButton(true);  // where the key focus starts
    return true;
}


}  // namespace

engine::Node* buildOverlay(const OverlayContent& content, const std::string& name) {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const OverlayGeometry g = overlayGeometry(visible, origin);
    const float p = phonePixel(visible);

    // The root sits at the scene's origin, so its children use scene coordinates.
    engine::Node* root = engine::Node::create();
    engine::Menu* menu = engine::Menu::create();
    if (!root || !menu) return nullptr;
    root->setName(name);
    root->setContentSize(visible);
    menu->setPosition(engine::Vec2::ZERO);
    root->addChild(menu, 4);

    // The title under the panel's colour marks, and the line under it.
    engine::Label* title = text(content.font, content.title, kTitleSize * p, kText, engine::Vec2::ANCHOR_MIDDLE_TOP,
                                {g.panel.getMidX(), g.panel.getMaxY() - 13 * p}, g.panel.size.width - 2 * kPanelInset * p);
    bool ok = add(root, rectangle(engine::Rect(origin, visible), kCover, 170), 0) &&
              add(root, plate(kPanelImage, g.panel, engine::Color3B{255, 255, 255}, 255, &kPanel), 1) && add(root, title, 2);
    // The message boxes' four colour marks above the title.
    const float markWidth = 10 * p, markHeight = 5 * p, markGap = 3 * p;
    float markX = g.panel.getMidX() - 2 * markWidth - 1.5f * markGap;
    for (const engine::Color3B& colour : {kTeal, kRed, kYellow, kBlue}) {
        ok = ok && add(root, rectangle({markX, g.panel.getMaxY() - 6 * p - markHeight, markWidth, markHeight}, colour, 255), 2);
        markX += markWidth + markGap;
    }
    float titleBottom = ok ? title->getBoundingBox().getMinY() : 0;
    if (ok && !content.subtitle.empty()) {
        engine::Label* subtitle =
            text(content.font, content.subtitle, kSubtitleSize * p, kYellow, engine::Vec2::ANCHOR_MIDDLE_TOP,
                 {g.panel.getMidX(), titleBottom - 2 * p}, g.panel.size.width - 2 * kPanelInset * p);
        ok = add(root, subtitle, 2);
        if (ok) titleBottom = subtitle->getBoundingBox().getMinY();
    }

    // The rows stand one below the other, each as tall as its texts, between the title
    // and the close button; those that do not fit go on further pages.
    float listTop = titleBottom - kRowGap * p;
    const float listBottom = g.closeButton.getMaxY() + kPanelInset * p;
    auto pages = std::make_shared<std::vector<std::vector<engine::Node*>>>(1);
    std::vector<ListRow> rows;
    // The editor takes the place of the rows and the bar.
    if (content.editor) {
        ok = ok && addEditor(root, menu, content.font, p, g, *content.editor);
    } else {
        if (content.action) {
            ok = ok && addActionBar(root, menu, content.font, p, g, *content.action);
            listTop = std::min(listTop, g.actionBar.getMinY() - kRowGap * p);
        }
        ok = ok && listRows(content, g, p, &rows);  // on failure the pool frees what was made
    }
    float top = listTop;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ListRow& row = rows[i];
        // A heading starts the next page with its first row rather than end this one alone.
        const bool heading = content.rows[i].heading && i + 1 < rows.size();
        const float needed = row.height + (heading ? rows[i + 1].height : 0);
        if (top - needed < listBottom && !pages->back().empty()) {
            pages->emplace_back();
            top = listTop;
        }
        row.node->setPosition(0, top - 0.5f * row.height);
        top -= row.height;
        root->addChild(row.node, 2);
        pages->back().push_back(row.node);
    }

    // The close button; a tap outside the panel closes too (see below).
    auto closing = std::make_shared<std::function<void()>>();
    engine::MenuItem* close = ok ? addButton(menu, content.font, p, g.closeButton, content.close, kYellow,
                                             [closing] { (*closing)(); })
                                 : nullptr;
    ok = ok && close;
    if (ok && !content.editor) close->setMainButton(true);  // where the key focus starts

    // Page buttons only when there is more than one page; a button with no page on its
    // side is drawn faint and does nothing.
    auto page = std::make_shared<size_t>(0);
    auto pageButtons = std::make_shared<std::vector<engine::MenuItem*>>();
    auto showPage = std::make_shared<std::function<void(size_t)>>();
    if (ok && pages->size() > 1) {
        engine::MenuItem* previous = addButton(menu, content.font, p, g.previousPage, "<", kBlue,
                                               [page, showPage] {
                                                   if (*page > 0) (*showPage)(*page - 1);
                                               },
                                               true, kSquareImage, kPageArrowSize);
        engine::MenuItem* next = addButton(menu, content.font, p, g.nextPage, ">", kBlue,
                                           [page, showPage] { (*showPage)(*page + 1); }, true, kSquareImage,
                                           kPageArrowSize);
        ok = previous && next;
        if (ok) *pageButtons = {previous, next};
    }
    if (!ok) return nullptr;  // the pool frees what was made
    // Weak references only: the items belong to the menu, which goes with the root.
    *showPage = [pages, page, pageButtons](size_t wanted) {
        if (wanted >= pages->size()) return;
        *page = wanted;
        for (size_t p = 0; p < pages->size(); ++p) {
            for (engine::Node* node : (*pages)[p]) node->setVisible(p == wanted);
        }
        if (pageButtons->size() == 2) {
            (*pageButtons)[0]->setOpacity(wanted > 0 ? 255 : 90);
            (*pageButtons)[1]->setOpacity(wanted + 1 < pages->size() ? 255 : 90);
            (*pageButtons)[0]->setEnabled(wanted > 0);
            (*pageButtons)[1]->setEnabled(wanted + 1 < pages->size());
        }
    };
    (*showPage)(0);

    // Closing: the overlay goes, then the handler runs. A handler of the bar or the editor
    // may replace the overlay: nothing of it is used after one ran.
    *closing = [root, onClose = content.onClose] {
        root->removeFromParentAndCleanup(true);
        if (onClose) onClose();
    };

    // Every touch the buttons do not take stops here while the overlay is open. A tap
    // that both began and ended outside the panel closes it.
    auto beganOutside = std::make_shared<bool>(false);
    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [g, beganOutside](engine::Touch* touch, engine::Event*) {
        *beganOutside = !g.panel.containsPoint(touch->getLocation());
        return true;
    };
    listener->onTouchEnded = [g, beganOutside, closing](engine::Touch* touch, engine::Event*) {
        if (*beganOutside && !g.panel.containsPoint(touch->getLocation())) (*closing)();
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, root);
    // Keys while the overlay is open: the engine's focus goes round its buttons in reading
    // order (the overlay is a focus scope), Return or Space presses, Back closes one level;
    // no key reaches the screen behind. It starts on OK in the editor (Cancel while OK
    // waits), else on Close.
    root->setKeyFocusScope(true);
    // A screen built again (a typed letter, the world's answer) starts afresh: the focus
    // goes to its main button rather than stay with a button of the screen it replaced.
    for (engine::Node* child : menu->getChildren()) {
        auto* item = child->asMenuItem();
        if (item && item->isMainButton()) director->getKeyFocus()->focus(item);
    }
    auto* keys = engine::EventListenerKey::create();
    keys->onKeyPressed = [](engine::Key key, engine::Event*) {
        engine::Director::getInstance()->getKeyFocus()->handle(key);
        return true;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, root);

    // Back cancels the editor, or else closes the screen as its close button does. (In
    // front with the texts: the cover and the panel stay the first children.)
    root->addChild(engine::BackLevel::create([root, editor = content.editor, onClose = content.onClose] {
        if (editor) {
            if (editor->onCancel) editor->onCancel();
            return true;
        }
        root->removeFromParentAndCleanup(true);
        if (onClose) onClose();
        return true;
    }), 3);

    // The window can turn or be resized while the overlay is open: it is then built again
    // for the new visible area, with the same content and at the same place in the scene.
    root->schedule(
        [root, content, name, visible, origin](float) {
            engine::Director* d = engine::Director::getInstance();
            if (d->getVisibleSize() == visible && d->getVisibleOrigin() == origin) return;
            engine::Node* parent = root->getParent();
            engine::Node* fresh = parent ? buildOverlay(content, name) : nullptr;
            if (!fresh) return;
            const int z = root->getLocalZOrder();
            root->removeFromParentAndCleanup(true);  // root is gone from here on
            parent->addChild(fresh, z);
        },
        "kitOverlayRelayout");
    return root;
}

}  // namespace corvanta::local_kit
