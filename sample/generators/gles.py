"""Just enough OpenGL ES 3 to draw off screen. It always uses Mesa's software driver, so every machine gets the same pictures."""
import ctypes
import functools
import os
from ctypes import byref, c_char_p, c_float, c_int, c_ssize_t, c_uint, c_void_p

import numpy as np

TRIANGLES, UNSIGNED_BYTE, UNSIGNED_INT, FLOAT = 0x4, 0x1401, 0x1405, 0x1406
DEPTH_TEST, BLEND, CULL_FACE, CLOCKWISE, ONE, ONE_MINUS_SRC_ALPHA = 0xB71, 0xBE2, 0xB44, 0x900, 1, 0x303
DEPTH_BIT, COLOR_BIT = 0x100, 0x4000
TEXTURE_2D, TEXTURE_2D_ARRAY, TEXTURE0 = 0xDE1, 0x8C1A, 0x84C0
MAG_FILTER, MIN_FILTER, COMPARE_MODE, COMPARE_TO_TEXTURE = 0x2800, 0x2801, 0x884C, 0x884E
LINEAR, LINEAR_MIPMAP_NEAREST = 0x2601, 0x2701
RGBA, RGBA8, RGBA32F, DEPTH32F = 0x1908, 0x8058, 0x8814, 0x8CAC
FRAMEBUFFER, READ_FRAMEBUFFER, RENDERBUFFER, COLOR_ATTACHMENT, DEPTH_ATTACHMENT = 0x8D40, 0x8CA8, 0x8D41, 0x8CE0, 0x8D00
ARRAY_BUFFER, ELEMENT_BUFFER, STATIC_DRAW = 0x8892, 0x8893, 0x88E4
VERTEX_SHADER, FRAGMENT_SHADER, COMPILE_STATUS = 0x8B31, 0x8B30, 0x8B81
EGL_SURFACELESS, EGL_OPENGL_ES, EGL_CLIENT_VERSION, EGL_NONE = 0x31DD, 0x30A0, 0x3098, 0x3038

PREAMBLE = "#version 300 es\nprecision highp float;\nprecision highp sampler2DArrayShadow;\n"


def open_context():
    os.environ["LIBGL_ALWAYS_SOFTWARE"] = "1"
    egl = ctypes.CDLL("libEGL.so.1")
    egl.eglGetPlatformDisplay.restype = egl.eglCreateContext.restype = c_void_p
    display = c_void_p(egl.eglGetPlatformDisplay(EGL_SURFACELESS, None, None))
    egl.eglInitialize(display, None, None)
    egl.eglBindAPI(EGL_OPENGL_ES)
    context = c_void_p(egl.eglCreateContext(display, None, None, (c_int * 3)(EGL_CLIENT_VERSION, 3, EGL_NONE)))
    if not context or not egl.eglMakeCurrent(display, None, None, context):
        raise RuntimeError("no OpenGL ES 3 context: install the packages in scripts/packages.txt")
    return ctypes.CDLL("libGLESv2.so.2")


gl = open_context()
gl.glFrontFace(CLOCKWISE)
gl.glBlendFunc(ONE, ONE_MINUS_SRC_ALPHA)


def create(kind):
    name = c_uint()
    getattr(gl, f"glGen{kind}s")(1, byref(name))
    return name.value


def pointer(array):
    return array.ctypes.data_as(c_void_p)


def switch(**capabilities):
    for name, on in capabilities.items():
        (gl.glEnable if on else gl.glDisable)({"depth": DEPTH_TEST, "blend": BLEND, "cull": CULL_FACE}[name])


class Texture:
    def __init__(self, unit, kind=TEXTURE_2D):
        self.unit, self.kind, self.name = unit, kind, create("Texture")
        self.bind()
        gl.glTexParameteri(kind, MIN_FILTER, LINEAR)

    def bind(self):
        gl.glActiveTexture(TEXTURE0 + self.unit)
        gl.glBindTexture(self.kind, self.name)

    def fill(self, image, mipmaps=True):
        pixels = np.asarray(image.convert("RGBA"))
        gl.glTexImage2D(self.kind, 0, RGBA8, *image.size, 0, RGBA, UNSIGNED_BYTE, pointer(pixels))
        if mipmaps:
            gl.glGenerateMipmap(self.kind)
            gl.glTexParameteri(self.kind, MIN_FILTER, LINEAR_MIPMAP_NEAREST)
        return self


class Program:
    def __init__(self, vertex, fragment):
        self.name = gl.glCreateProgram()
        for kind, source in (VERTEX_SHADER, vertex), (FRAGMENT_SHADER, fragment):
            shader, compiled, log = gl.glCreateShader(kind), c_int(), ctypes.create_string_buffer(4096)
            gl.glShaderSource(shader, 1, byref(c_char_p((PREAMBLE + source).encode())), None)
            gl.glCompileShader(shader)
            gl.glGetShaderiv(shader, COMPILE_STATUS, byref(compiled))
            if not compiled.value:
                gl.glGetShaderInfoLog(shader, len(log), None, log)
                raise RuntimeError(log.value.decode())
            gl.glAttachShader(self.name, shader)
        gl.glLinkProgram(self.name)

    def use(self, **uniforms):
        """Sets uniforms from textures, integers, floats, vectors, 4 x 4 matrices (named ...Matrix) and arrays of those."""
        gl.glUseProgram(self.name)
        for name, value in uniforms.items():
            location = gl.glGetUniformLocation(self.name, name.encode())
            if isinstance(value, Texture):
                value.bind()
                gl.glUniform1i(location, value.unit)
            elif isinstance(value, int):
                gl.glUniform1i(location, value)
            else:
                floats = np.ascontiguousarray(value, "f4")
                if name.endswith("Matrix"):
                    gl.glUniformMatrix4fv(location, floats.size // 16, True, pointer(floats))
                else:
                    width = floats.shape[-1]
                    getattr(gl, f"glUniform{width}fv")(location, floats.size // width, pointer(floats))


class Triangles:
    """Corner rows of position, normal, UV and lightmap UV, as attributes 0 to 3."""

    def __init__(self, corners):
        rows = np.ascontiguousarray(corners, "f4")
        _, first, indices = np.unique(rows.view("V40").ravel(), return_index=True, return_inverse=True)
        self.count, self.array = len(rows), create("VertexArray")
        gl.glBindVertexArray(self.array)
        for kind, data in (ARRAY_BUFFER, rows[first]), (ELEMENT_BUFFER, indices.astype("u4")):
            gl.glBindBuffer(kind, create("Buffer"))
            gl.glBufferData(kind, c_ssize_t(data.nbytes), pointer(data), STATIC_DRAW)
        for attribute, (width, offset) in enumerate([(3, 0), (3, 12), (2, 24), (2, 32)]):
            gl.glEnableVertexAttribArray(attribute)
            gl.glVertexAttribPointer(attribute, width, FLOAT, False, 40, c_void_p(offset))

    def draw(self):
        gl.glBindVertexArray(self.array)
        gl.glDrawElements(TRIANGLES, self.count, UNSIGNED_INT, None)


@functools.lru_cache
def framebuffer(size, colour_format, samples):
    name = create("Framebuffer")
    gl.glBindFramebuffer(FRAMEBUFFER, name)
    for attachment, storage in (COLOR_ATTACHMENT, colour_format), (DEPTH_ATTACHMENT, DEPTH32F):
        buffer = create("Renderbuffer")
        gl.glBindRenderbuffer(RENDERBUFFER, buffer)
        gl.glRenderbufferStorageMultisample(RENDERBUFFER, samples, storage, *size)
        gl.glFramebufferRenderbuffer(FRAMEBUFFER, attachment, RENDERBUFFER, buffer)
    return name


def capture(size, draw, floats=False, samples=0):
    """The RGBA rows, bottom one first, that draw() leaves on a transparent black target."""
    colour_format = RGBA32F if floats else RGBA8
    plain, target = framebuffer(size, colour_format, 0), framebuffer(size, colour_format, samples)
    gl.glBindFramebuffer(FRAMEBUFFER, target)
    gl.glViewport(0, 0, *size)
    gl.glClearColor(*[c_float(0)] * 4)
    gl.glClear(COLOR_BIT | DEPTH_BIT)
    draw()
    if samples:
        gl.glBindFramebuffer(FRAMEBUFFER, plain)
        gl.glBindFramebuffer(READ_FRAMEBUFFER, target)
        gl.glBlitFramebuffer(0, 0, *size, 0, 0, *size, COLOR_BIT, LINEAR)
        gl.glBindFramebuffer(FRAMEBUFFER, plain)
    pixels = np.empty((size[1], size[0], 4), "f4" if floats else "u1")
    gl.glReadPixels(0, 0, *size, RGBA, FLOAT if floats else UNSIGNED_BYTE, pointer(pixels))
    if error := gl.glGetError():
        raise RuntimeError(f"OpenGL error {error:#x}")
    return pixels


class DepthLayers(Texture):
    """A stack of square shadow maps."""

    def __init__(self, unit, side, count):
        super().__init__(unit, TEXTURE_2D_ARRAY)
        self.side, self.target = side, create("Framebuffer")
        gl.glTexStorage3D(self.kind, 1, DEPTH32F, side, side, count)
        gl.glTexParameteri(self.kind, COMPARE_MODE, COMPARE_TO_TEXTURE)

    def begin(self, layer):
        gl.glBindFramebuffer(FRAMEBUFFER, self.target)
        gl.glFramebufferTextureLayer(FRAMEBUFFER, DEPTH_ATTACHMENT, self.name, 0, layer)
        gl.glViewport(0, 0, self.side, self.side)
        gl.glClear(DEPTH_BIT)
