#pragma once
// The receipt line markup: receipts that are not fiscal coupons are composed once as lines of
// up to four "^"-separated fields (position on a line 600 units wide, text, command, alignment)
// and printed on any receipt printer by one of three renderers: text lines on a port
// (42 columns), batches of lines through an NFC-e printer's library (56 columns), or a drawing
// on a page printer (FolhaSpooler, pixels of a receipt page).
#include <platform/report/ReportDocument.h>

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vk::dispositivos {

struct InstrucaoMarcacao {
    QString posicao, texto, comando, alinhamento;
    int valorPosicao() const; // the value of the position's digits; 0 without digits
};

// One markup line from its four fields.
QString linhaMarcacao(const QString& posicao, const QString& texto, const QString& comando, const QString& alinhamento);
// The lines of a markup text (CR LF or LF separated); a missing field is empty, fields after
// the fourth are left out.
std::vector<InstrucaoMarcacao> leMarcacao(const QString& marcacao);
// The lines every renderer prints: those outside the blocks ("INICIO" .. "FIM", position 0)
// that a "CANCELADO" line names, so a cancelled item prints on no printer; the block lines
// themselves are left out.
std::vector<InstrucaoMarcacao> linhasImpressas(const QString& marcacao);

// The text renderers of the port and of the NFC-e printer libraries: a line of `largura`
// columns, positions mapped by `fator` (0.075 for 42 columns, 0.1 for 56), halves to even.
class RenderizadorTexto {
public:
    RenderizadorTexto(int largura, double fator) : m_largura(largura), m_fator(fator) {}
    virtual ~RenderizadorTexto() = default;

    int coluna(int posicao) const;
    void renderiza(const QString& marcacao);
    void instrucao(const InstrucaoMarcacao& i);

protected:
    virtual void imprime(const QString& linha) = 0;               // one printed line
    virtual void codigoBarras(const QString& texto) = 0;
    virtual void guilhotina(const QString& texto) { (void)texto; }
    virtual void aposAlinhamento() {}

private:
    void coloca(int c, const QString& texto, const QString& alinhamento);
    int m_largura;
    double m_fator;
    QString m_buffer; // the line being built by "=" instructions (70 columns)
};

// The port renderer: each printed line goes to `imprime` (the driver's PrintTxt, which adds
// CR LF); a bar code is the ESC j / ESC b sequence of the receipt printers.
class RenderizadorPorta : public RenderizadorTexto {
public:
    explicit RenderizadorPorta(std::function<void(const QString&)> imprime)
        : RenderizadorTexto(42, 0.075), m_saida(std::move(imprime)) {}

protected:
    void imprime(const QString& linha) override { m_saida(linha); }
    void codigoBarras(const QString& texto) override;

private:
    std::function<void(const QString&)> m_saida;
};

// The NFC-e library renderer: printed lines are sent in batches of at most 16 (15 in the
// first), bar codes and cuts as calls of their own after the pending lines. `comando` is the
// library's raw print (kind "n" for text, "bar", "gui").
class RenderizadorBiblioteca : public RenderizadorTexto {
public:
    explicit RenderizadorBiblioteca(std::function<void(const QString& tipo, const QString& texto)> comando)
        : RenderizadorTexto(56, 0.1), m_comando(std::move(comando)) {}
    // Renders and sends what is left; the cut after it is the caller's (it differs per make).
    void renderizaTudo(const QString& marcacao);

protected:
    void imprime(const QString& linha) override;
    void codigoBarras(const QString& texto) override;
    void guilhotina(const QString& texto) override;
    void aposAlinhamento() override;

private:
    void envia();
    std::function<void(const QString&, const QString&)> m_comando;
    QStringList m_lote;
    int m_contador = 1;
};

// The page of a page printer ("Windows printer"), drawn in pixels of 0.125 mm (203 dpi, a
// receipt printer's resolution): the current line `LinhaSpooler`, the font, and the document
// the pages go into.
class FolhaSpooler {
public:
    static constexpr double kMmPorPixel = 0.125;
    FolhaSpooler();

    void comeca(const QString& titulo);   // a new document of one empty page, LinhaSpooler 5
    bool aberta() const { return m_aberta; }
    void termina() { m_aberta = false; }
    vk::report::Document& documento() { return m_doc; }

    int LinhaSpooler = 5;
    int alturaPagina() const;             // pixels
    void novaPagina();
    void fonte(double pontos, bool negrito = false);
    void pena(int largura) { m_pena = largura; }
    int alturaFonte() const;              // pixels
    int larguraTexto(const QString& texto) const;
    void texto(int x, int y, const QString& texto);
    void regua(int y, int x0, int x1);
    void imagem(const QRect& retangulo, const QImage& imagem);
    void avanca() { LinhaSpooler += alturaFonte() + 5; }
    // Starts a new page when the current line is past the page's end less `margem`.
    void quebraSePreciso(int margem = 5);

    // Renders a whole markup: blocks cancelled by a "CANCELADO" line are left out; "I"
    // pictures and "bar" codes are drawn, pictures whose file is missing skipped.
    void renderiza(const QString& marcacao);
    // Draws one instruction at the current line; a new page comes first when the line is past
    // the page's end less `margem`.
    void desenha(const InstrucaoMarcacao& i, int margem = 5);

private:
    QFont m_fonte;
    int m_pena = 2;
    bool m_aberta = false;
    vk::report::Document m_doc;
};

} // namespace vk::dispositivos
