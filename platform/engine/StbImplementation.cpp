// The single translation unit that holds the picture decoder and writer of the stb headers
// (glTF loading uses the same ones).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
