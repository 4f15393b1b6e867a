#include "platform/local_kit/KitOverlay.h"

#include <algorithm>
#include <memory>

#include "engine/Engine.h"

namespace corvanta::local_kit {

namespace {

constexpr float kTitleSize = 72;
constexpr float kRowSize = 52;
constexpr float kRowHeight = 84;  // the least a row takes; a row of wrapped texts takes more
constexpr float kRowGap = 16;     // the least space between the texts of two rows
constexpr float kColumnGap = 24;  // the least space between two texts of one row
constexpr float kButtonWidth = 420;
constexpr float kButtonHeight = 120;
constexpr float kPageButton = 110;  // the square buttons beside the close button
constexpr float kPageButtonGap = 24;
constexpr float kBelowTitle = 170;      // from the panel's top to the bar or the editor
constexpr float kActionHeight = 150;
constexpr float kActionButtonWidth = 300;
constexpr float kActionButtonHeight = 110;
constexpr float kLabelSize = 40;        // the bar's label above its value
constexpr float kSmallestValue = 34;    // a long value shrinks to this size, then wraps
constexpr float kEditorHeight = 760;
constexpr float kFieldHeight = 130;
constexpr float kHintSize = 44;
constexpr float kEditorButtonWidth = 360;
constexpr float kInset = 40;            // inside the editor, around its parts
constexpr float kCaretWidth = 5;
const engine::Color3B kCover{0, 0, 0};
const engine::Color3B kPanel{38, 38, 46};
const engine::Color3B kButton{70, 120, 200};
const engine::Color3B kText{240, 240, 240};
const engine::Color3B kHeading{255, 197, 55};
const engine::Color3B kDimmed{130, 130, 130};
const engine::Color3B kHighlighted{120, 210, 255};
const engine::Color3B kEditorPanel{54, 54, 66};
const engine::Color3B kField{18, 18, 24};
const engine::Color3B kMessage{255, 140, 120};

// A plain rectangle from a small white texture, so the kit needs no image files.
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

// The rows of the list as a table: the left texts in one column, the right texts in
// another, every middle text centred in the room between the widest of those two (wrapped
// when it must); a heading spans the whole width. False when a text cannot be made.
bool listRows(const OverlayContent& content, const OverlayGeometry& g, std::vector<ListRow>* out) {
    const float left = g.panel.getMinX() + 60;
    const float right = g.panel.getMaxX() - 60;
    struct Texts {
        engine::Label *first = nullptr, *middle = nullptr, *last = nullptr;
    };
    std::vector<Texts> texts;
    float firstColumn = 0, lastColumn = 0;  // the widest left and right texts, with their gaps
    for (const OverlayRow& row : content.rows) {
        Texts t;
        if (row.heading) {
            t.middle = text(content.font, row.middle, kRowSize, kHeading, engine::Vec2::ANCHOR_MIDDLE,
                            {g.panel.getMidX(), 0}, right - left);
        } else {
            const engine::Color3B color = row.highlighted ? kHighlighted : row.dimmed ? kDimmed : kText;
            t.first = text(content.font, row.left, kRowSize, color, engine::Vec2::ANCHOR_MIDDLE_LEFT, {left, 0}, 0);
            t.middle = text(content.font, row.middle, kRowSize, color, engine::Vec2::ANCHOR_MIDDLE, {0, 0}, 0);
            t.last = text(content.font, row.right, kRowSize, color, engine::Vec2::ANCHOR_MIDDLE_RIGHT, {right, 0}, 0);
            if (!t.first || !t.last) return false;
            if (!row.left.empty()) firstColumn = std::max(firstColumn, t.first->getContentSize().width + kColumnGap);
            if (!row.right.empty()) lastColumn = std::max(lastColumn, t.last->getContentSize().width + kColumnGap);
        }
        if (!t.middle) return false;
        texts.push_back(t);
    }
    const float from = left + firstColumn;
    const float to = right - lastColumn;
    const float room = std::max(to - from, 1.0f);
    for (size_t i = 0; i < texts.size(); ++i) {
        engine::Node* node = engine::Node::create();
        if (!node) return false;
        if (!content.rows[i].heading) {
            texts[i].middle->setPosition(0.5f * (from + to), 0);
            if (texts[i].middle->getContentSize().width > room) texts[i].middle->setMaxLineWidth(room);
        }
        float tallest = 0;
        for (engine::Label* label : {texts[i].first, texts[i].middle, texts[i].last}) {
            if (!label) continue;
            node->addChild(label);
            tallest = std::max(tallest, label->getContentSize().height);
        }
        out->push_back({node, std::max(kRowHeight, tallest + kRowGap)});
    }
    return true;
}

}  // namespace

OverlayGeometry overlayGeometry(const engine::Size& visible, const engine::Vec2& origin) {
    const float width = std::min(1100.0f, 0.9f * visible.width);
    const float height = std::min(1500.0f, 0.85f * visible.height);
    OverlayGeometry g;
    g.panel = engine::Rect(origin.x + 0.5f * (visible.width - width), origin.y + 0.5f * (visible.height - height),
                           width, height);
    g.closeButton = engine::Rect(g.panel.getMidX() - 0.5f * kButtonWidth, g.panel.getMinY() + 50, kButtonWidth,
                                 kButtonHeight);
    const float pageY = g.closeButton.getMidY() - 0.5f * kPageButton;
    g.previousPage = engine::Rect(g.closeButton.getMinX() - kPageButtonGap - kPageButton, pageY, kPageButton,
                                  kPageButton);
    g.nextPage = engine::Rect(g.closeButton.getMaxX() + kPageButtonGap, pageY, kPageButton, kPageButton);

    const float top = g.panel.getMaxY() - kBelowTitle;
    g.actionBar = engine::Rect(g.panel.getMinX() + 60, top - kActionHeight, g.panel.size.width - 120, kActionHeight);
    g.actionButton = engine::Rect(g.actionBar.getMaxX() - kActionButtonWidth,
                                  g.actionBar.getMidY() - 0.5f * kActionButtonHeight, kActionButtonWidth,
                                  kActionButtonHeight);
    // The editor stays in the panel's upper part, above where a phone's keyboard comes up.
    const float editorHeight = std::max(0.0f, std::min(kEditorHeight, top - g.closeButton.getMaxY() - 40));
    g.editor = engine::Rect(g.panel.getMinX() + 30, top - editorHeight, g.panel.size.width - 60, editorHeight);
    g.editField = engine::Rect(g.editor.getMinX() + kInset, g.editor.getMaxY() - kInset - kFieldHeight,
                               g.editor.size.width - 2 * kInset, kFieldHeight);
    const float buttonWidth = std::min(kEditorButtonWidth, 0.5f * (g.editor.size.width - 3 * kInset));
    const float buttonY = g.editor.getMinY() + kInset;
    g.cancelButton = engine::Rect(g.editor.getMidX() - 0.5f * kInset - buttonWidth, buttonY, buttonWidth, kButtonHeight);
    g.okButton = engine::Rect(g.editor.getMidX() + 0.5f * kInset, buttonY, buttonWidth, kButtonHeight);
    return g;
}

namespace {

// A button: its rectangle and its text, faint when it does nothing.
bool addButton(engine::Node* root, const std::string& font, const engine::Rect& rect, const std::string& label,
               bool enabled = true) {
    return add(root, rectangle(rect, kButton, enabled ? 255 : 90), 2) &&
           add(root,
               fitted(font, label, kRowSize, kSmallestValue, enabled ? kText : kDimmed, engine::Vec2::ANCHOR_MIDDLE,
                      {rect.getMidX(), rect.getMidY()}, rect.size.width - 20),
               3);
}

// The bar: the label small above the value on the left, the button on the right.
bool addActionBar(engine::Node* root, const std::string& font, const OverlayGeometry& g, const OverlayAction& action) {
    const float left = g.actionBar.getMinX();
    const float room = g.actionButton.getMinX() - kColumnGap - left;
    engine::Label* label = text(font, action.label, kLabelSize, kHeading, engine::Vec2::ANCHOR_TOP_LEFT,
                                {left, g.actionBar.getMaxY()}, room);
    if (!add(root, label, 2)) return false;
    const float valueTop = label->getBoundingBox().getMinY();
    engine::Label* value = fitted(font, action.value, kRowSize, kSmallestValue, kText, engine::Vec2::ANCHOR_MIDDLE_LEFT,
                                  {left, 0}, room);
    if (!value) return false;
    value->setPositionY(0.5f * (valueTop + g.actionBar.getMinY()));
    return add(root, value, 2) && addButton(root, font, g.actionButton, action.button);
}

// The editor: its panel, the field with the text, the composing part underlined and
// dimmed after it and the caret, then the hint, the message and the two buttons.
bool addEditor(engine::Node* root, const std::string& font, const OverlayGeometry& g, const OverlayEditor& editor) {
    const engine::Rect& field = g.editField;
    bool ok = add(root, rectangle(g.editor, kEditorPanel, 255), 2);
    if (editor.editing) {
        ok = ok && add(root, rectangle({field.origin.x - 4, field.origin.y - 4, field.size.width + 8, field.size.height + 8},
                                       kButton, 255),
                       2);
    }
    ok = ok && add(root, rectangle(field, kField, 255), 2);
    if (!ok) return false;

    // Both parts at one size, made smaller together when they do not fit the field.
    const float room = field.size.width - 2 * 24 - kCaretWidth;
    engine::Label* typed = text(font, editor.text, kRowSize, kText, engine::Vec2::ANCHOR_MIDDLE_LEFT, {0, 0}, 0);
    engine::Label* composing =
        text(font, editor.composing, kRowSize, kDimmed, engine::Vec2::ANCHOR_MIDDLE_LEFT, {0, 0}, 0);
    if (!typed || !composing) return false;
    const float width = typed->getContentSize().width + composing->getContentSize().width;
    if (width > room) {
        const float size = kRowSize * room / width;
        typed->setSystemFontSize(size);
        composing->setSystemFontSize(size);
    }
    float x = field.getMinX() + 24;
    const float y = field.getMidY();
    typed->setPosition(x, y);
    x += editor.text.empty() ? 0 : typed->getContentSize().width;
    composing->setPosition(x, y);
    ok = add(root, typed, 3) && add(root, composing, 3);
    if (!editor.composing.empty()) {
        const float underlineY = y - 0.5f * composing->getContentSize().height - 2;
        ok = ok && add(root, rectangle({x, underlineY, composing->getContentSize().width, 3}, kDimmed, 255), 3);
        x += composing->getContentSize().width;
    }
    if (editor.editing) {
        const float caretHeight = std::min(0.7f * kFieldHeight, typed->getContentSize().height + 8);
        ok = ok && add(root, rectangle({x + 1, y - 0.5f * caretHeight, kCaretWidth, caretHeight}, kText, 255), 3);
    }

    const float textWidth = g.editor.size.width - 2 * kInset;
    engine::Label* hint = text(font, editor.hint, kHintSize, kText, engine::Vec2::ANCHOR_MIDDLE_TOP,
                               {g.editor.getMidX(), field.getMinY() - 30}, textWidth);
    ok = ok && add(root, hint, 3);
    if (ok && !editor.message.empty()) {
        ok = add(root,
                 text(font, editor.message, kHintSize, kMessage, engine::Vec2::ANCHOR_MIDDLE_TOP,
                      {g.editor.getMidX(), hint->getBoundingBox().getMinY() - 24}, textWidth),
                 3);
    }
    return ok && addButton(root, font, g.cancelButton, editor.cancel) &&
           addButton(root, font, g.okButton, editor.ok, editor.okEnabled);
}

// Keys while the overlay is open: the focus goes round its buttons (the bar's or the
// editor's, the pages, Close) in reading order, Return or Space presses, Escape is the
// back press (the overlay's back level closes it); no other key reaches the screen
// behind. The focus is drawn as the engine's ring once a key has been pressed.
void listenForKeys(engine::Node* root, const OverlayGeometry& g,
                   const std::vector<std::pair<engine::Rect, std::function<void()>>>& handlers, bool paged,
                   const std::shared_ptr<size_t>& page, const std::function<void(size_t)>& showPage,
                   bool editor, const std::function<void()>& onClose) {
    struct Target {
        engine::Rect rect;
        std::function<void()> press;
    };
    auto close = [root, onClose] {
        root->removeFromParentAndCleanup(true);  // root is gone from here on
        if (onClose) onClose();
    };
    auto targets = std::make_shared<std::vector<Target>>();
    for (const auto& [rect, handler] : handlers) {
        if (handler) targets->push_back({rect, handler});
    }
    if (paged) targets->push_back({g.previousPage, [page, showPage] { if (*page > 0) showPage(*page - 1); }});
    targets->push_back({g.closeButton, close});
    if (paged) targets->push_back({g.nextPage, [page, showPage] { showPage(*page + 1); }});
    // The editor starts on its last button (OK when it can be pressed, else Cancel),
    // everything else on Close.
    const size_t start = editor && !handlers.empty() ? handlers.size() - 1 : targets->size() - (paged ? 2 : 1);
    auto at = std::make_shared<size_t>(std::min(start, targets->size() - 1));

    root->setKeyFocusScope(true);
    engine::KeyFocus* focus = engine::Director::getInstance()->getKeyFocus();
    engine::Node* ring = focus->createRing();
    if (ring) {
        ring->setVisible(false);
        root->addChild(ring, 50);
        root->schedule(
            [ring, targets, at](float) {
                ring->setVisible(engine::Director::getInstance()->getKeyFocus()->keysUsed());
                engine::KeyFocus::placeRing(ring, engine::KeyFocus::ringAround((*targets)[*at].rect));
            },
            "kitOverlayKeys");
    }
    auto* keys = engine::EventListenerKey::create();
    keys->onKeyPressed = [targets, at](engine::Key key, engine::Event*) {
        switch (key) {
            case engine::Key::Back: engine::requestBack(); break;  // the back press, as a phone's
            case engine::Key::Confirm: {
                const auto press = (*targets)[*at].press;  // may replace the overlay
                press();
                break;
            }
            case engine::Key::Up:
            case engine::Key::Left:
            case engine::Key::Previous: *at = (*at + targets->size() - 1) % targets->size(); break;
            default: *at = (*at + 1) % targets->size(); break;
        }
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, root);
}

}  // namespace

engine::Node* buildOverlay(const OverlayContent& content, const std::string& name) {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const OverlayGeometry g = overlayGeometry(visible, origin);

    // The root sits at the scene's origin, so its children use scene coordinates.
    engine::Node* root = engine::Node::create();
    if (!root) return nullptr;
    root->setName(name);
    root->setContentSize(visible);

    engine::Label* title = text(content.font, content.title, kTitleSize, kText, engine::Vec2::ANCHOR_MIDDLE_TOP,
                                {g.panel.getMidX(), g.panel.getMaxY() - 50}, g.panel.size.width - 80);
    bool ok = add(root, rectangle(engine::Rect(origin, visible), kCover, 170), 0) &&
              add(root, rectangle(g.panel, kPanel, 250), 1) && add(root, title, 2);

    // The rows stand one below the other, each as tall as its texts, between the title
    // and the close button; those that do not fit go on further pages.
    float listTop = ok ? std::min(g.panel.getMaxY() - 200 + 0.5f * kRowHeight,
                                  title->getBoundingBox().getMinY() - kRowGap)
                       : 0;
    const float listBottom = g.closeButton.getMaxY() + 40;
    auto pages = std::make_shared<std::vector<std::vector<engine::Node*>>>(1);
    std::vector<ListRow> rows;
    // The editor takes the place of the rows and the bar.
    if (content.editor) {
        ok = ok && addEditor(root, content.font, g, *content.editor);
    } else {
        if (content.action) {
            ok = ok && addActionBar(root, content.font, g, *content.action);
            listTop = std::min(listTop, g.actionBar.getMinY() - kRowGap);
        }
        ok = ok && listRows(content, g, &rows);  // on failure the pool frees what was made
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
    ok = ok && add(root, rectangle(g.closeButton, kButton, 255), 2) &&
         add(root, text(content.font, content.close, kRowSize, kText, engine::Vec2::ANCHOR_MIDDLE,
                        {g.closeButton.getMidX(), g.closeButton.getMidY()}, kButtonWidth - 20),
             3);
    // Page buttons only when there is more than one page; a button with no page on its
    // side is drawn faint.
    auto page = std::make_shared<size_t>(0);
    std::vector<engine::Sprite*> pageButtons;
    if (ok && pages->size() > 1) {
        for (const auto& [rect, arrow] : {std::pair{g.previousPage, "<"}, std::pair{g.nextPage, ">"}}) {
            engine::Sprite* button = rectangle(rect, kButton, 255);
            ok = ok && add(root, button, 2) &&
                 add(root, text(content.font, arrow, kTitleSize, kText, engine::Vec2::ANCHOR_MIDDLE,
                                {rect.getMidX(), rect.getMidY()}, 0),
                     3);
            pageButtons.push_back(button);
        }
    }
    if (!ok) return nullptr;  // the pool frees what was made
    auto showPage = [pages, page, pageButtons](size_t wanted) {
        if (wanted >= pages->size()) return;
        *page = wanted;
        for (size_t p = 0; p < pages->size(); ++p) {
            for (engine::Node* node : (*pages)[p]) node->setVisible(p == wanted);
        }
        if (pageButtons.size() == 2) {
            pageButtons[0]->setOpacity(wanted > 0 ? 255 : 90);
            pageButtons[1]->setOpacity(wanted + 1 < pages->size() ? 255 : 90);
        }
    };
    showPage(0);

    // Every touch stops here while the overlay is open. A tap closes it when it ends on
    // the close button, or when it both began and ended outside the panel. A handler of
    // the bar or the editor may replace the overlay: nothing of it is used after one ran.
    auto beganOutside = std::make_shared<bool>(false);
    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [g, beganOutside](engine::Touch* touch, engine::Event*) {
        *beganOutside = !g.panel.containsPoint(touch->getLocation());
        return true;
    };
    const bool paged = pages->size() > 1;
    // What a tap on each part of the bar and the editor runs.
    std::vector<std::pair<engine::Rect, std::function<void()>>> handlers;
    if (content.editor) {
        handlers = {{g.editField, content.editor->onField}, {g.cancelButton, content.editor->onCancel}};
        if (content.editor->okEnabled) handlers.emplace_back(g.okButton, content.editor->onOk);
    } else if (content.action) {
        handlers = {{g.actionButton, content.action->onTap}};
    }
    listener->onTouchEnded = [g, beganOutside, root, paged, page, showPage, handlers,
                              onClose = content.onClose](engine::Touch* touch, engine::Event*) {
        const engine::Vec2 p = touch->getLocation();
        const auto tapped = [&](const engine::Rect& r) {
            return r.containsPoint(p) && r.containsPoint(touch->getStartLocation());
        };
        for (const auto& [rect, handler] : handlers) {
            if (handler && tapped(rect)) {
                handler();
                return;
            }
        }
        if (paged && tapped(g.previousPage) && *page > 0) showPage(*page - 1);
        if (paged && tapped(g.nextPage)) showPage(*page + 1);
        if (tapped(g.closeButton) || (*beganOutside && !g.panel.containsPoint(p))) {
            root->removeFromParentAndCleanup(true);
            if (onClose) onClose();
        }
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, root);
    listenForKeys(root, g, handlers, paged, page, showPage, content.editor.has_value(), content.onClose);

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
