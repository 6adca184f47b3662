/*
 * Checks the display value types against results worked out by hand, or by a second route such as
 * a plain matrix beside a draw transform. The last two tests cover the Direct3D failure reports.
 * They share the installed writer and the record of failures seen in the current frame, so both
 * set the writer and start a new frame before their first check.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "display/Color.h"
#include "display/D3DResult.h"
#include "display/DrawTransform.h"
#include "display/FRect.h"
#include "display/RenderState.h"
#include "platform/SettingsStore.h"

TEST(Color, ConstructionAndPacking) {
    struct Case {
        Color c;
        int r, g, b, a;
    };
    // A packed colour whose top byte is zero counts as opaque, so 0x00FF0000 is red with alpha
    // 255, while 0x01000000 keeps its alpha of 1.
    const Case cases[] = {
        {Color(0x00FF0000u), 255, 0, 0, 255},
        {Color(0x80FF0000u), 255, 0, 0, 128},
        {Color(0x01000000u), 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.c.mRed, c.r);
        EXPECT_EQ(c.c.mGreen, c.g);
        EXPECT_EQ(c.c.mBlue, c.b);
        EXPECT_EQ(c.c.mAlpha, c.a);
    }
    // Premultiplying scales the colour channels by alpha / 255: 200 * 128 / 255 gives 100 (0x64),
    // 100 gives 50 (0x32) and 50 gives 25 (0x19).
    EXPECT_EQ(Color(200, 100, 50, 128).ToPremultipliedArgb(), 0x80643219u);
    EXPECT_EQ(Color(255, 255, 255, 0).ToPremultipliedArgb(), 0u);
    EXPECT_EQ(Color(10, 20, 30, 255).ToPremultipliedArgb(), 0xFF0A141Eu);
    // Out-of-range channels are clamped, not bled into their neighbours.
    EXPECT_EQ(Color(300, -20, 128, 255).ToPremultipliedArgb(), 0xFFFF0080u);
    EXPECT_EQ(Color(10, 10, 10, 400).ToPremultipliedArgb(), 0xFF0A0A0Au);
    Color p = Color(255, 128, 0, 255) * Color(128, 128, 128, 128);
    EXPECT_EQ(p, Color(128, 64, 0, 128));
    const int row[3] = {1, 2, 3};
    EXPECT_EQ(Color(row), Color(1, 2, 3, 255));
}

TEST(FRect, IntersectionAndContainment) {
    FRect a(0, 0, 10, 10);
    // Rectangles that just touch still give a place, x = 10 with width 0 and height 5. One unit
    // further there is a gap, and the result is all zero.
    EXPECT_EQ(a.Intersection(FRect(10, 0, 5, 5)), FRect(10, 0, 0, 5));
    EXPECT_EQ(a.Intersection(FRect(11, 0, 5, 5)), FRect(0, 0, 0, 0));
    EXPECT_EQ(a.Intersection(FRect(2, 3, 4, 100)), FRect(2, 3, 4, 7));
    EXPECT_TRUE(a.Contains(0, 0));
    EXPECT_TRUE(a.Contains(9.99f, 9.99f));
    EXPECT_FALSE(a.Contains(10, 5));
    EXPECT_NE(FRect(NAN, 0, 0, 0), FRect(NAN, 0, 0, 0));
}

TEST(RenderState, EqualityCoversEveryField) {
    RenderState a, b;
    EXPECT_EQ(a.mDrawMode, -1);
    EXPECT_EQ(a, b);
    b.mParams[2] = 0.5f;
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.ParamsEqual(b));
    b.SetDefaultParams();
    EXPECT_EQ(a, b);
    b.mLinearFilter = !a.mLinearFilter;
    EXPECT_NE(a, b);
}

namespace {
void ExpectMatrix(const Matrix44& a, const Matrix44& b) {
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(a.m[k], b.m[k], 1e-5) << k;
}
}  // namespace

TEST(Matrix44, OperationsApplyAfterTheExistingTransform) {
    Matrix44 m;
    // Later calls act on the result of earlier ones: (1, 1) is scaled to (2, 3), then moved to
    // (12, 23). Moving first would give (22, 63).
    m.Scale(2, 3, 1);
    m.Translate(10, 20, 0);
    float p[3] = {1, 1, 0}, out[3];
    m.TransformPoint(out, p);
    EXPECT_FLOAT_EQ(out[0], 12);
    EXPECT_FLOAT_EQ(out[1], 23);
    Matrix44 r;
    r.RotateZ(0.5f);
    Vector4 v;
    r.TransformVector4(&v, Vector4(1, 0, 0, 1));
    EXPECT_NEAR(v.x, std::cos(0.5f), 1e-6);
    EXPECT_NEAR(v.y, -std::sin(0.5f), 1e-6);
    Matrix44 axis;
    // The axis is not of unit length, yet the result has to equal the plain z rotation, so the
    // length must not leak into the matrix.
    axis.RotateAxis(0.5f, 0, 0, 2);
    ExpectMatrix(axis, r);
    EXPECT_TRUE(m.IsFlat());
    EXPECT_TRUE(r.IsFlat());
    Matrix44 y;
    y.RotateAxisDeg(30, 0, 1, 0);
    EXPECT_FALSE(y.IsFlat());
    // Multiply may write over one of its inputs.
    Matrix44 a = m, expected;
    m.Multiply(&expected, r);
    a.Multiply(&a, r);
    ExpectMatrix(a, expected);
    Vector4 pr;
    // Projection divides by z: (2, 4, 2) becomes (1, 2, 1), and w comes out as 0.5 for a z of 2.
    Vector4(2, 4, 2, 1).Project(&pr);
    EXPECT_FLOAT_EQ(pr.x, 1);
    EXPECT_FLOAT_EQ(pr.y, 2);
    EXPECT_FLOAT_EQ(pr.z, 1);
    EXPECT_FLOAT_EQ(pr.w, 0.5f);
    Vector4(2, 4, 1, 1).Project(&pr);
    EXPECT_FLOAT_EQ(pr.x, 2);
    EXPECT_FLOAT_EQ(pr.w, 1);
}

// The simple form keeps rotation and scale in fields of their own. A rotation after a scale does
// not fit it and moves the transform over to a matrix, but GetMatrix must match the same calls on
// a Matrix44 in either form.
TEST(DrawTransform, SimpleFormUntilItCannotExpressTheTransform) {
    float a30 = DegreesToRadians(30);
    {
        DrawTransform t;
        t.Scale(2, 2);
        t.RotateDeg(30);
        EXPECT_TRUE(t.mUsesMatrix);
        Matrix44 e;
        e.Scale(2, 2, 1);
        e.RotateZ(a30);
        ExpectMatrix(t.GetMatrix(), e);
    }
    {
        DrawTransform t;
        t.RotateDeg(30);
        t.Scale(2, 2);
        Matrix44 e;
        e.RotateZ(a30);
        e.Scale(2, 2, 1);
        ExpectMatrix(t.GetMatrix(), e);
    }
    {
        DrawTransform t;
        t.RotateDeg(30);
        t.RotateDeg(30);
        EXPECT_FALSE(t.mUsesMatrix);
        EXPECT_FLOAT_EQ(t.mRotation, 2 * a30);
    }
    struct Case {
        std::vector<std::pair<float, float>> scales;
        bool full;
        float sx;
    };
    // Scales multiply up and the product decides the form. A mirrored x stays simple when the
    // product is -1, as in 0.5 * -2, but -2 alone or a negative y needs the matrix. The sx column
    // is compared just for rows that stay simple.
    const Case cases[] = {
        {{{-1, 1}, {-1, 1}}, false, 1},
        {{{-2, 1}}, true, 1},
        {{{1, -1}}, true, 1},
        {{{0.5f, 1}, {-2, 1}}, false, -1},
    };
    for (const Case& c : cases) {
        DrawTransform t;
        for (auto [x, y] : c.scales) t.Scale(x, y);
        EXPECT_EQ(t.mUsesMatrix, c.full);
        if (!c.full) {
            EXPECT_FLOAT_EQ(t.mScaleX, c.sx);
        }
    }
    DrawTransform t;
    t.Scale(3, 3);
    t.ForceComplex();
    t.Reset();
    EXPECT_TRUE(t.mUsesMatrix);
    ExpectMatrix(t.GetMatrix(), Matrix44());
}

TEST(D3DResult, TextsAndStoredReports) {
    std::vector<std::pair<std::string, std::string>> writes;
    bool writeOk = true;
    // The writer records the call before it answers, so a refused write is counted too. It refers
    // to locals of this test and must not stay installed after them.
    SetD3DResultWriter([&](const std::string& n, const std::string& t) {
        writes.emplace_back(n, t);
        return writeOk;
    });
    D3DResultNewFrame();
    EXPECT_FALSE(CheckD3DResult(0, "SetViewport"));
    EXPECT_FALSE(CheckD3DResult(1, "SetViewport"));
    EXPECT_TRUE(writes.empty());
    EXPECT_TRUE(CheckD3DResult(int32_t(0x8876086Cu), "SetViewport"));
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].first, "Test3D\\RuntimeError");
    EXPECT_EQ(writes[0].second,
              "SetViewport: The method call is invalid. For example, a method's parameter may have an invalid value.");
    EXPECT_TRUE(CheckD3DResult(int32_t(0x88760870u), "StretchRect"));
    EXPECT_EQ(writes.back().second, "StretchRect: 88760870");
    EXPECT_EQ(DirectXResultText(int32_t(0x80070057u)), "An invalid parameter was passed to the returning function ");
    EXPECT_EQ(DirectXResultText(int32_t(0x80004005u)), "DSERR_GENERIC");
    // The same failure again in the same frame is not written again; in the next frame it is.
    size_t before = writes.size();
    EXPECT_TRUE(CheckD3DResult(int32_t(0x88760870u), "StretchRect"));
    EXPECT_EQ(writes.size(), before);
    D3DResultNewFrame();
    writeOk = false;  // a failed store still reports the failure
    EXPECT_TRUE(CheckD3DResult(int32_t(0x88760870u), "StretchRect"));
    EXPECT_EQ(writes.size(), before + 1);
    SetD3DResultWriter(nullptr);
}

TEST(D3DResult, DefaultWriterUsesTheSettingsStore) {
    // The user's store must live in a folder of this test's own.
    std::string dir = (std::filesystem::temp_directory_path() / ("tess-d3dresult-" + std::to_string(::getpid()))).string();
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    // A store opened before the variable was set may sit elsewhere. Its path must start with the
    // test's folder, or the test stops before it writes into someone's real settings.
    if (plat::SettingsStore::User().FilePath().rfind(dir, 0) != 0) GTEST_SKIP() << "the user's store was opened elsewhere";
    SetD3DResultWriter(nullptr);
    D3DResultNewFrame();
    EXPECT_TRUE(CheckD3DResult(int32_t(0x8876017Cu), "Create Surface"));
    plat::SettingsStore reread(plat::SettingsStore::User().FilePath());
    std::string text;
    ASSERT_TRUE(reread.ReadString("SOFTWARE\\Tevrin\\Tessaline\\Test3D", "RuntimeError", text));
    EXPECT_EQ(text, "Create Surface: Direct3D does not have enough display memory to perform the operation.");
    // The same failure in later frames does not rewrite the file; another one does.
    auto identity = [&] {
        // Device and inode tell whether the same file is still there. The test counts on a save
        // putting a new file in place of the old one, so an equal pair means nothing was saved.
        struct stat st {};
        EXPECT_EQ(::stat(plat::SettingsStore::User().FilePath().c_str(), &st), 0);
        return std::pair(st.st_dev, st.st_ino);
    };
    auto before = identity();
    for (int frame = 0; frame < 3; ++frame) {
        D3DResultNewFrame();
        EXPECT_TRUE(CheckD3DResult(int32_t(0x8876017Cu), "Create Surface"));
    }
    EXPECT_EQ(identity(), before);
    D3DResultNewFrame();
    EXPECT_TRUE(CheckD3DResult(int32_t(0x88760868u), "Present"));
    EXPECT_NE(identity(), before);
    plat::SettingsStore again(plat::SettingsStore::User().FilePath());
    ASSERT_TRUE(again.ReadString("SOFTWARE\\Tevrin\\Tessaline\\Test3D", "RuntimeError", text));
    EXPECT_EQ(text.rfind("Present: ", 0), 0u);
    std::filesystem::remove_all(dir);
}
