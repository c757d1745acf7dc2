/*
 * Holds three GLSL texts as raw string constants and builds at load a map from snippet id to its
 * text and a map from id to the ids it needs. Random hashes unsigned vectors with a
 * multiply-and-xor mix scaled into [0, 1]; its no-argument random() adds the pixel count times the
 * frame to the pixel coordinate, so an 8 x 8 output at frame 2 adds 128. Noise skews p to find its
 * simplex cell, orders the four corners by comparing components, weights each corner term by
 * max(0.6 - r², 0) to the fourth power and scales the sum by 52. fractal_noise adds four such
 * octaves at scales 1, 2, 4 and 8, weighted by coef.
 */
#include "ShaderSnippets.h"

namespace {

// All arithmetic is uint and wraps modulo 2^32.
const char kRandomSnippet[] = R"glsl(
const uint random_k = 1103515245U;

float random( uvec2 x )
{
    uvec2 q = random_k * ( ( x >> 1U ) ^ x.yx );
    uint n = random_k * ( q.x ^ ( q.y >> 3U ) );
    return float( n ) * ( 1.0 / float( 0xffffffffU ) );
}

vec3 random3( uvec3 x )
{
    x = ( ( x >> 8U ) ^ x.yzx ) * random_k;
    x = ( ( x >> 8U ) ^ x.yzx ) * random_k;
    x = ( ( x >> 8U ) ^ x.yzx ) * random_k;
    return vec3( x ) * ( 1.0 / float( 0xffffffffU ) );
}

// Differs per pixel and per frame.
float random()
{
    uvec2 p = uvec2( gl_FragCoord ) + uint( resolution.x ) * uint( resolution.y ) * uint( frame );
    return random( p );
}
)glsl";

// The three-argument map gives where t lies between a and b, clamped to [0, 1]: t = 5 between 0
// and 10 gives 0.5. The five-argument form rescales into newLow..newHigh and clamps there: 5 from
// 0..10 into 100..200 gives 150.
const char kMapSnippet[] = R"glsl(
float map( float t, float a, float b )
{
    return clamp( ( t - a ) / ( b - a ), 0.0, 1.0 );
}

vec2 map( vec2 t, vec2 a, vec2 b )
{
    return clamp( ( t - a ) / ( b - a ), 0.0, 1.0 );
}

float map(float value, float low, float high, float newLow, float newHigh)
{
    float res = newLow + ( value - low ) * ( newHigh - newLow ) / ( high - low );
    return clamp( res, newLow, newHigh );
}

vec2 map(vec2 value, vec2 low, vec2 high, vec2 newLow, vec2 newHigh)
{
    vec2 res = newLow + ( value - low ) * ( newHigh - newLow ) / ( high - low );
    return clamp( res, newLow, newHigh );
}
)glsl";

// The float random3 is an overload beside Random's uint one, so both
// snippets can share a source.
const char kNoiseSnippet[] = R"glsl(
vec3 random3(vec3 c)
{
    float j = 4096.0 * sin( dot( c, vec3( 17.0, 59.4, 15.0 ) ) );
    vec3 r;
    r.z = fract( 512.0 * j );
    j *= 0.125;
    r.x = fract( 512.0 * j );
    j *= 0.125;
    r.y = fract( 512.0 * j );
    return r;
}

const float F3 = 0.3333333;
const float G3 = 0.1666667;

float simplex3d(vec3 p)
{
    vec3 s = floor( p + dot( p, vec3( F3 ) ) );
    vec3 x = p - s + dot( s, vec3( G3 ) );

    vec3 e = step( vec3( 0.0 ), x - x.yzx );
    vec3 i1 = e * ( 1.0 - e.zxy );
    vec3 i2 = 1.0 - e.zxy * ( 1.0 - e );

    vec3 x1 = x - i1 + G3;
    vec3 x2 = x - i2 + 2.0 * G3;
    vec3 x3 = x - 1.0 + 3.0 * G3;

    vec4 w, d;
    w.x = dot( x, x );
    w.y = dot( x1, x1 );
    w.z = dot( x2, x2 );
    w.w = dot( x3, x3 );
    w = max( 0.6 - w, 0.0 );

    d.x = dot( random3( s ) - 0.5, x );
    d.y = dot( random3( s + i1 ) - 0.5, x1 );
    d.z = dot( random3( s + i2 ) - 0.5, x2 );
    d.w = dot( random3( s + 1.0 ) - 0.5, x3 );

    w *= w;
    w *= w;
    d *= w;

    return dot( d, vec4( 52.0 ) );
}

const mat3 rot1 = mat3( -0.37, 0.36, 0.85, -0.14, -0.93, 0.34, 0.92, 0.01, 0.4 );
const mat3 rot2 = mat3( -0.55, -0.39, 0.74, 0.33, -0.91, -0.24, 0.77, 0.12, 0.63 );
const mat3 rot3 = mat3( -0.71, 0.52, -0.47, -0.08, -0.72, -0.68, -0.7, -0.45, 0.56 );

float fractal_noise(vec3 m, vec4 coef)
{
    return coef.x * simplex3d( m * rot1 )
         + coef.y * simplex3d( 2.0 * m * rot2 )
         + coef.z * simplex3d( 4.0 * m * rot3 )
         + coef.w * simplex3d( 8.0 * m );
}
)glsl";

// The tables are built while the library loads, where an exception would end
// the host's process. Without the memory for them they stay empty: an
// instance that needs a snippet then fails to build its program, and the
// host gets that code's failure answer.
template <typename Table, typename Build> Table BuiltOrEmpty(Build build) noexcept
{
    // Any exception from building, such as std::bad_alloc, is caught here, so none reaches the
    // noexcept boundary, where it would call std::terminate.
    try {
        return build();
    } catch (...) {
        return Table();
    }
}

} // namespace

// Each entry copies its char array into a std::string.
const std::map<SnippetId, std::string> gShaderSnippets = BuiltOrEmpty<std::map<SnippetId, std::string>>([] {
    return std::map<SnippetId, std::string>{
        {SnippetId::Random, kRandomSnippet},
        {SnippetId::Map, kMapSnippet},
        {SnippetId::Noise, kNoiseSnippet},
    };
});

const std::map<SnippetId, std::set<SnippetId>> gSnippetDependencies =
    BuiltOrEmpty<std::map<SnippetId, std::set<SnippetId>>>([] {
        // Only Noise has an entry, with an empty set; Random and Map have no entry at all.
        return std::map<SnippetId, std::set<SnippetId>>{
            {SnippetId::Noise, {}},
        };
    });
