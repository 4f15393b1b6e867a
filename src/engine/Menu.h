#pragma once
// A container of menu items with its own swallowing touch listener.
//
// An item is hit when it, the menu and all their ancestors are visible, the menu and the
// item are enabled, and the touch lies in the item's content rectangle (a node at scale 0
// has none), or else in its touch area, enlarged to the view's minimum touch size, nearer
// its centre than to any other item's of the scene (TouchArea.h). The pressed item shows its selected image while the touch stays on it and
// fires its callback on touch-up if the touch is still on it; the touch is then claimed
// and nobody behind the menu sees it. A touch that hits no item passes through.
//
// Like a Layer, the anchor is ignored and the content size is the visible size. A new menu
// is placed at the centre of the visible area; the game places its menus itself.
#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/Layer.h"
#include "engine/MenuItem.h"

namespace engine {

class EventListenerTouchOneByOne;

class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items) { return createWithItems(items); }
    // Menu::create(a, b) or Menu::create(a, b, nullptr); null items are skipped.
    template <typename... Items>
    static Menu* create(MenuItem* first, Items... rest) {
        std::vector<MenuItem*> items;
        collect(items, first, rest...);
        return createWithItems(items);
    }
    ~Menu() override;
    bool init() override;
    Menu* asMenu() override { return this; }

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Arranges the items in a column / row centred on the menu's origin.
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

    // The item under a world point, or nullptr (the hit rule above, without the touch).
    MenuItem* getItemForLocation(const Vec2& worldPoint) const;
    MenuItem* getSelectedItem() const { return selectedItem_; }
    EventListenerTouchOneByOne* getTouchListener() const { return listener_; }

    void onExit() override;

protected:
    Menu() = default;
    bool initWithItems(const std::vector<MenuItem*>& items);
    bool isTreeVisible() const;

    bool enabled_ = true;
    MenuItem* selectedItem_ = nullptr;  // the pressed item, retained while pressed
    bool trackingOnItem_ = false;
    EventListenerTouchOneByOne* listener_ = nullptr;

private:
    static void collect(std::vector<MenuItem*>&) {}
    template <typename First, typename... Rest>
    static void collect(std::vector<MenuItem*>& out, First first, Rest... rest) {
        if constexpr (!std::is_same_v<First, std::nullptr_t>) {
            if (first) out.push_back(first);
        }
        collect(out, rest...);
    }
};

}  // namespace engine
