/* Writes the Ogg Vorbis fixtures of the sound tests. Run once from this folder:
 *   cc make_ogg_fixtures.c $(pkg-config --cflags --libs vorbisenc vorbis ogg) -lm && ./a.out
 * It is not part of the build: libvorbis and libvorbisidec export the same
 * symbol names and cannot share one program. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <vorbis/vorbisenc.h>

/* left: sine of frequency fl, amplitude al; right: fr, ar (mono uses left) */
static int Write(const char* path, int channels, long rate, long frames,
                 double fl, double al, double fr, double ar) {
    FILE* out = fopen(path, "wb");
    if (!out) return 1;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.1f) != 0) return 1;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);
    ogg_packet h0, h1, h2;
    vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
    ogg_stream_packetin(&os, &h0);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) {
        fwrite(og.header, 1, og.header_len, out);
        fwrite(og.body, 1, og.body_len, out);
    }
    long done = 0;
    int eos = 0;
    while (!eos) {
        long n = frames - done < 1024 ? frames - done : 1024;
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, (int)n);
            for (long i = 0; i < n; ++i) {
                double t = (double)(done + i) / rate;
                buf[0][i] = (float)(al * sin(2 * M_PI * fl * t));
                if (channels > 1) buf[1][i] = (float)(ar * sin(2 * M_PI * fr * t));
            }
            done += n;
        }
        vorbis_analysis_wrote(&vd, (int)n);
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, NULL);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    fwrite(og.header, 1, og.header_len, out);
                    fwrite(og.body, 1, og.body_len, out);
                    if (ogg_page_eos(&og)) eos = 1;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    fclose(out);
    return 0;
}

int main(void) {
    /* a short effect: mono, 22050 Hz, 0.25 s of 1 kHz at half scale */
    if (Write("tone_mono_22050.ogg", 1, 22050, 5512, 1000, 0.5, 0, 0)) return 1;
    /* music: stereo, 44100 Hz, 1 s; 500 Hz on the left, 750 Hz quieter on the right */
    if (Write("music_stereo_44100.ogg", 2, 44100, 44100, 500, 0.5, 750, 0.25)) return 1;
    return 0;
}
