#pragma once
// A text label in the world: one line drawn on a quad of `size` metres, the text fitted into
// it. The text is painted into a picture of its own when it changes and is next drawn, not
// every frame.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "packages/richtext/RichText.h"

namespace eng {
class MeshRenderer;
}

namespace richtext {

class RichTextLabel : public eng::Component {
public:
    static void bind(eng::Binder<RichTextLabel>& b);
    std::string text;
    bool markup = true;  // scene texts may use <b> and <color>; see showPlain for players' texts
    eng::Vec2 size{0.44f, 0.1f};
    eng::Color color{0, 0, 0, 1};
    float pixelsPerMetre = 1200;

    // Shows a player's text as it stands: tags in it are letters, not styles.
    void showPlain(const std::string& plain);
    // What the label shows now, after cleaning and fitting.
    const FittedLine& shown() const { return shown_; }
    const std::string& pictureName() const { return pictureName_; }

    void onStart() override { repaint(); }

private:
    void repaint();
    void paint(int width, int height);
    eng::MeshRenderer& renderer();

    FittedLine shown_;
    std::string pictureName_;
};

void registerRichTextTypes(eng::TypeRegistry& types);

}  // namespace richtext
