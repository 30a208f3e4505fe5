#pragma once

#include <string>

#include "engine/core/object.h"

namespace veltora {

class Texture;

/// Pictures of the products in the basket, each taken as its line came in, when the product still showed as it was
/// configured. They are named by the kind of picture (a page's key) and the line's shop code, and last as long as
/// the line does.
namespace BasketPictures {

Ref<Texture> Find(const std::string& key, const std::string& code);
void Keep(const std::string& key, const std::string& code, Ref<Texture> picture);
/// Lets go of the pictures of lines that left the basket: the same code may come back configured otherwise.
void ForgetLinesGone();

}  // namespace BasketPictures

}  // namespace veltora
