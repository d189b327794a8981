#pragma once
// An image loaded through the backend, known by its resource name. The TextureCache owns one
// reference to each; sprites and sprite frames retain the textures they show. If the backend is
// replaced, the texture loads itself again on its next use. Main thread only.

#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/backend/Backend.h"

namespace engine {

class Texture : public Ref {
public:
    /// Null (and one log line per path) when the file cannot be loaded.
    static Texture* createWithFile(const std::string& name, const std::string& fullPath);
    ~Texture() override;

    const std::string& getName() const { return name_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    /// Size in design points (one point per pixel).
    Size getContentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    /// The backend handle, loading again after a backend change; 0 if that fails.
    TextureId getId();

private:
    Texture() = default;
    bool load();

    std::string name_;
    std::string path_;
    int width_ = 0, height_ = 0;
    TextureId id_ = 0;
    uint32_t generation_ = 0;  // of the backend that loaded it
};

}  // namespace engine
