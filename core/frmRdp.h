#pragma once
// The text-report wrapper: every plain-text report (lists, report forms, payment receipts on
// the 55-column roll) is composed through it, line by line on a grid, with the same page
// header, column-title block, footer, column mapping and fonts for the six report widths.
// It fills the report engine's page model; closing the report previews or prints it, and the
// same pages go to a PDF file or, as plain text with printer codes, to a printer port.
// One report at a time; one instance (frmRdp) lives for the whole run.
#include "platform/report/ReportDocument.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

class TfrmRdp {
public:
    TfrmRdp();

    // Read by the report forms.
    int LarguraRelatorio = 80;  // 40, 55, 80, 95, 135 or 160 columns
    int UltimaLinha = 63;       // last body line: lines per page - 3
    QString DataEmissao;
    QString LinhaImpressao;     // the line buffer, LarguraRelatorio blanks when empty

    // linhasPorPolegada 6 gives six lines per inch, anything else eight.
    void RDPAbrir(bool preview, int linhasPorPolegada, int largura, int primeiraPagina, int linhasPorPagina,
                  const QString& dataEmissao);
    void RDPCabecalho(const QString& titulo);
    void RDPCabecalho_U(const QString& titulo);
    void RDPCabecalho_sem_Nome(const QString& titulo);
    void RDPCabecalho_G(const QString& titulo, bool mostraPagina);
    // n > 0 stores (at most five) and prints the title lines from line `primeiraLinha`;
    // n <= 0 repeats the last header and the stored lines. Returns the next free line.
    int RDPTitulo(int n, int primeiraLinha, const QStringList& linhas);
    int RDPFiltros(int linha, const QString& descricao);
    // alinhamento "E" starts at the column, "D" ends at it, "C" centres on it.
    void RDPAjustaLinha(int coluna, const QString& texto, const QString& alinhamento);
    void RDPPrintAjuste(int linha);
    void RDPPrintAjusteNegrito(int linha);
    void RDPLinha(int linha, int coluna, bool negrito, const QString& alinhamento, const QString& texto);
    // A picture (a bar code) over `linhas` lines from `linha`, its left edge at column `coluna`
    // of the line buffer, `larguraMm` wide; the roll grows to hold it. The printer-port text
    // leaves it out.
    void RDPFigura(int linha, int coluna, int linhas, double larguraMm, const QImage& figura);
    int RDPColunaCerta(int coluna) const;
    void RDPRodape();
    void RDPRodape_G();
    void RDPSaltaPagina();
    void NovaPagina();
    void RDPRestauraStringLine();
    void RDPFechar();
    void RDPAborta();
    // Sends the report as plain text with printer codes straight to the port (or to the
    // network share, when one is given), keeping a copy in the workstation's text work file.
    void RDPPrintDos(const QString& porta, const QString& compartilhamento);
    // The preview's e-mail button: the report as a PDF attached to a new message.
    void RDprintSendMail();

    // Our own: state for callers and tests.
    bool aberto() const { return m_aberto; }
    int NumeroPagina() const { return m_numeroPagina; }
    int LinhasPorPagina() const { return m_linhasPorPagina; }
    // Lines of the current page of the 55-column roll (it grows as the report prints).
    int comprimentoRolo() const;
    // The pages composed so far; kept after closing until the next report is opened.
    const vk::report::Document& documento() const { return m_doc; }
    bool salvaPdf(const QString& arquivo, QString* erro = nullptr) const;
    // The report as a printer port receives it (codes off: bare text).
    QByteArray textoImpressora(bool codigos = true) const;
    // The workstation's text work file of port printing.
    static QString arquivoTextoPorta();

    // Where a report without preview is printed: a printer by name (empty: the default one),
    // or, when set, a PDF print file (printing to a file, and tests).
    QString impressora;
    QString arquivoImpressao;

private:
    vk::report::FontSpec fonteCorpo(bool negrito = false) const;
    vk::report::FontSpec fonteTitulo(bool cabecalhoSimples = false) const;
    // Prints on the grid without growing the roll.
    void imprime(int linha, int colunaGrade, const vk::report::FontSpec& fonte, vk::report::Align alinhamento,
                 const QString& texto);
    void cresceRolo(int linhas);
    void iniciaCabecalho(int crescimentoRolo);
    void cabecalhoCurto(const QString& titulo, bool comEmpresa);
    void imprimeBuffer(int linha, bool negrito);
    void limpaBuffer();
    QString regua(int tamanho) const;
    bool estreito() const { return LarguraRelatorio == 40 || LarguraRelatorio == 55; }
    bool rolo() const { return LarguraRelatorio == 55; }
    void imprimeDocumento();

    vk::report::Document m_doc;
    bool m_aberto = false;
    bool m_preview = false;
    int m_linhasPorPagina = 66;
    int m_numeroPagina = 1;
    QString m_linhaGuardada;
    bool m_novaPaginaPendente = false;
    int m_tipoCabecalho = 0;
    bool m_mostraPagina = false;
    QString m_tituloRelatorio;
    QStringList m_linhasTitulo;
    int m_quantTitulo = 0;
    int m_proximaLinhaTitulo = 0;

    // The header last printed while nothing else followed it on its page: a header asked for
    // right after it takes its place (see iniciaCabecalho).
    struct CabecalhoSemCorpo {
        bool valido = false;
        size_t pagina = 0;
        size_t itens = 0;
        int numeroPagina = 0;
        int linhasRolo = 0;
    } m_cabecalhoSemCorpo;
    bool m_dentroCabecalho = false;
    // Closes a header: the page number moves on and RDPTitulo(0) repeats this header (tipo 0
    // the full header, 1 the short one, 2 the simple one).
    void terminaCabecalho(const QString& titulo, int tipo);

    QString m_nome, m_endereco, m_cidade, m_cep, m_cnpj, m_ie, m_rodape, m_email;
};

extern TfrmRdp* frmRdp;
