// The Bematech receipt printer library (the functions of MP2032 the NFC-e driver calls) over a
// printer that speaks ESC/POS on its port: the port named by the program ("COM1", mapped by
// [portas] of vorlen.conf) is opened raw and every call becomes the printer's own commands.
// Texts come as Windows-1252 (Latin-1) bytes, so the printer is put on that code page when the
// port opens and with every text. The printer is only written to: the status is "ready" while
// the port is open.
#include <platform/report/TextOutput.h>

#include <QByteArray>
#include <QString>

#define EXPORTA extern "C" __attribute__((visibility("default")))

namespace {

vk::report::PortOutput& porta()
{
    static vk::report::PortOutput p;
    return p;
}

int envia(const QByteArray& bytes)
{
    return porta().isOpen() && porta().write(bytes) ? 1 : 0;
}

QByteArray comando(std::initializer_list<int> bytes)
{
    QByteArray b;
    for (int c : bytes) b.append(char(c));
    return b;
}

} // namespace

EXPORTA int ConfiguraModeloImpressora(int)
{
    return 1;
}

EXPORTA int IniciaPorta(const char* nome)
{
    if (!porta().open(QString::fromLatin1(nome ? nome : ""))) return 0;
    // Initialise, then code page WPC1252 (ESC t 16).
    return envia(comando({27, '@', 27, 't', 16}));
}

EXPORTA int FechaPorta()
{
    porta().close();
    return 1;
}

EXPORTA int ComandoTX(const char* bytes, int tamanho)
{
    return bytes && tamanho >= 0 ? envia(QByteArray(bytes, tamanho)) : 0;
}

// Letter 1 is the condensed font (font B), 2 and 3 the normal one. The code page is chosen again
// with every text: the driver initialises the printer (ESC @) after each line, which drops it.
EXPORTA int FormataTX(const char* texto, int letra, int italico, int sublinhado, int expandido, int negrito)
{
    Q_UNUSED(italico); // ESC/POS has no italics
    QByteArray b = comando({27, 't', 16, 27, 'M', letra == 1 ? 1 : 0, 27, '-', sublinhado ? 1 : 0, 29, '!', expandido ? 0x11 : 0, 27, 'E', negrito ? 1 : 0});
    b += QByteArray(texto ? texto : "");
    b += comando({27, 'E', 0, 29, '!', 0, 27, '-', 0, 27, 'M', 0});
    return envia(b);
}

EXPORTA int AjustaLarguraPapel(int)
{
    return porta().isOpen() ? 1 : 0;
}

// The QR code of the model 2 symbology: module size, error correction level (0 = L ... 3 = H),
// the data stored, then printed.
EXPORTA int ImprimeCodigoQRCODE(int correcao, int modulo, int, int, int, const char* texto)
{
    const QByteArray dados(texto ? texto : "");
    const int n = int(dados.size()) + 3;
    QByteArray b = comando({29, '(', 'k', 4, 0, 49, 65, 50, 0});
    b += comando({29, '(', 'k', 3, 0, 49, 67, qBound(1, modulo, 16)});
    b += comando({29, '(', 'k', 3, 0, 49, 69, 48 + qBound(0, correcao, 3)});
    b += comando({29, '(', 'k', n % 256, n / 256, 49, 80, 48}) + dados;
    b += comando({29, '(', 'k', 3, 0, 49, 81, 48});
    return envia(b);
}

EXPORTA int ConfiguraCodigoBarras(int altura, int largura, int posicao, int fonte, int)
{
    return envia(comando({29, 'h', qBound(1, altura, 255), 29, 'w', qBound(2, largura + 1, 6), 29, 'H', qBound(0, posicao, 3), 29, 'f',
                          fonte ? 1 : 0}));
}

EXPORTA int ImprimeCodigoBarrasCODE128(const char* texto)
{
    const QByteArray dados = QByteArray("{B") + QByteArray(texto ? texto : "");
    if (dados.size() > 255) return 0;
    return envia(comando({29, 'k', 73, int(dados.size())}) + dados + "\n");
}

// Mode 0 cuts the paper whole, any other leaves a point uncut.
EXPORTA int AcionaGuilhotina(int modo)
{
    return envia(comando({29, 'V', modo == 0 ? 0 : 1}));
}

// 24: ready; 0: the port is not open.
EXPORTA int Le_Status()
{
    return porta().isOpen() ? 24 : 0;
}

EXPORTA int PrinterReset()
{
    return envia(comando({27, '@'}));
}
