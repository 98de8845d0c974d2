// The canvas's backing store follows the page's choice of pixels per CSS pixel
// (Module.pixelRatio()) instead of the screen's own, which on a phone is more
// than the browser can fill sixty times a second.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    if (typeof Module["pixelRatio"] === "function") return Module["pixelRatio"]();
    return (typeof devicePixelRatio === "number" && devicePixelRatio) || 1.0;
  },
});
