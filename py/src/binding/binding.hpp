// Everything a binding file needs.
#pragma once

#include "binding/args.hpp"
#include "binding/array.hpp"
#include "binding/borrow.hpp"
#include "binding/convert.hpp"
#include "binding/errors.hpp"
#include "binding/function.hpp"
#include "binding/gil.hpp"
#include "binding/object.hpp"
#include "binding/ref.hpp"
