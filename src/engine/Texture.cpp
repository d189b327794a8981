/*
 * Loads an image through the Director's current backend and stores that backend's generation
 * number with the handle, so that a handle from a replaced backend is loaded again by getId() and
 * is not released to the new one.
 */
#include "engine/Texture.h"

#include "engine/Director.h"
#include "engine/Log.h"

namespace engine {

Texture* Texture::createWithFile(const std::string& name, const std::string& fullPath) {
    auto* t = new Texture();
    t->name_ = name;
    t->path_ = fullPath;
    if (!t->load()) {
        logOnce("texture:" + fullPath, "cannot load image " + fullPath);
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

Texture::~Texture() {
    Director* d = Director::getInstance();
    if (id_ && d->getBackend() && d->getBackendGeneration() == generation_)
        d->getBackend()->releaseTexture(id_);
}

bool Texture::load() {
    Backend* b = Director::getInstance()->getBackend();
    if (!b)
        return false;
    int w = 0, h = 0;
    const TextureId id = b->loadTexture(path_, w, h);
    if (!id)
        return false;
    id_ = id;
    width_ = w;
    height_ = h;
    generation_ = Director::getInstance()->getBackendGeneration();
    return true;
}

// A failed reload leaves the old generation in place, so each later call tries the load again and
// answers 0 until one succeeds.
TextureId Texture::getId() {
    if (generation_ != Director::getInstance()->getBackendGeneration()) {
        id_ = 0;
        if (!load())
            logOnce("texture:" + path_, "cannot load image " + path_);
    }
    return id_;
}

}  // namespace engine
