#pragma once
// The NFC-e receipt form (never shown): prints the DANFE NFC-e of the document record's current
// document on the workstation's NFC-e printer (the makers' printers DARUMA, BEMATECH and EPSON
// through their drivers, an A4 page in the preview, or a page printer "SPOOLER"), then marks the
// document printed (DANFENFE state 5). It also writes the receipt header file the counter and
// the card receipts read, checks an item's tax fields before it is sold on an NFC-e, pulses the
// NFC-e printer's drawer and prints the extra roll documents of the receivables one step at a
// time.
//
// A document is marked printed only after a real print: the library printer opened and took
// every line, the page printer was found and the page went out, the A4 page was printed from
// its preview. What did not print is told to the user and leaves the document as it was.
#include <data/Contexto.h>
#include <base/ModelosImpressora.h>
#include <platform/db/Decimal.h>

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class TLibFiscal;

namespace vk::nfe {
class RegistroDocumento;
}
namespace vk::dispositivos {
class FolhaSpooler;
}
namespace vk::report {
class Document;
}

class TfrmPrintNFC_E : public QWidget {
public:
    // The printer list and the current page printer are the front end's (one per program).
    TfrmPrintNFC_E(const Contexto& contexto, TLibFiscal& front, QWidget* parent = nullptr);
    ~TfrmPrintNFC_E() override;

    QLabel* Label2;
    QLabel* imgQrCode;
    QLabel* ImageBc1;
    QPlainTextEdit* memoCab;
    QComboBox* CBImpressoras;
    QPlainTextEdit* memoTmp;

    QString MarcaImpressao;  // "DARUMA", "BEMATECH", "EPSON", "A4" or "SPOOLER"
    MarcaNfce marcaImpressao() const { return marcaDoTexto(MarcaImpressao); }
    int LinhasEject = 0;     // blank lines fed after the receipt; 0 counts as 6
    bool DocumentoAberto = false; // an extra document is open on the page printer
    // The document record whose current tblNotas row is printed (the counter's).
    vk::nfe::RegistroDocumento* Registro = nullptr;
    // The current line on the page printer's page.
    int LinhaNFCe() const;

    // Prints the DANFE NFC-e of the current document and marks it printed when it printed.
    // `pagamentos` are pairs (name, value already formatted); `linhasExtras` lines of three
    // "^"-separated fields.
    void Imprimir_a_NFC_E(const QString& informacaoAdicional, const QString& porta, const QString& marca,
                          const QString& via, const QString& linhasExtras, const vk::Decimal& total,
                          const QStringList& pagamentos, bool segundaVia, bool itensNaSegundaVia, int numeroVia,
                          const QString& arquivoA4, const QString& logo, const QString& logoAdicional);
    // Marks the current document printed (DANFENFE state 5, "NFCE IMPRESSA"); false when the
    // commit failed (told to the user).
    bool Dar_update_de_impressao();
    bool Open_nfce(const QString& porta);
    // One text or command to the NFC-e printer of MarcaImpressao; true when the printer took it.
    bool Print_Line_nfce(const QString& texto, const QString& tipo, const QString& alinhamento);
    int Fecha_nfce();
    // The receipt header text ("Cab_Nfce.txt" and a line of dashes, CR LF ended); empty
    // before the first DANFE print.
    void dados_cab_nfce(QString& texto);
    // Draws the QR code of the text into ImageBc1 and imgQrCode, and saves it whole into the
    // picture file when one is given. Kind "DARUMA" has the Daruma library write the file.
    void Gerar_qr_code_VKQ(const QString& tipo, const QString& arquivo, const QString& texto);

    void Testar_campo_dos_itens(const QString& cstIcms, const QString& cstPisCofins, const QString& cfop,
                                const QString& ncm, const QString& unidade, const QString& servico, const QString& cest,
                                double aliquotaIcms, double aliquotaPis, double aliquotaCofins, QString& problemas);
    // "gav" (any case) pulses the drawer of the NFC-e printer; always 1.
    int Imprimir_comandos_NFC_E(const QString& comando, const QString& porta, const QString& marca);
    // One step of an extra document: "ABRIR", "FONTE", "IMAGEM", "PRINT", "FECHAR", "CANCELA".
    // A position or font size that is not a whole number throws vk::core::ConversionError.
    bool Imprimir_Documento_Extra(const QString& marca, const QString& impressora, const QString& comando,
                                  const QStringList& valores);
    // The print dialog; the printer then current, by name.
    void Setup_de_impressora(QString& impressora);

    // The QR picture last drawn, and the A4 page last shown (pictures of the tests).
    const QImage& qrCode() const { return m_qr; }
    const vk::report::Document* ultimoA4() const;

private:
    struct Documento;
    bool leDocumento(Documento& d);
    void gravaCabecalho(const Documento& d);
    void imprimeBiblioteca(const Documento& d, const QString& porta, const QString& via, const QString& linhasExtras,
                           const vk::Decimal& total, const QStringList& pagamentos, bool itens);
    void imprimeA4(const Documento& d, const QString& via, const vk::Decimal& total, const QStringList& pagamentos,
                   const QString& arquivoA4);
    void imprimeSpooler(const Documento& d, const QString& porta, const QString& via, const QString& linhasExtras,
                        const vk::Decimal& total, const QStringList& pagamentos, bool itens, const QString& logo,
                        const QString& logoAdicional);
    // One instruction on the page printer's page (position, text, command, alignment).
    void desenha(int x, const QString& texto, const QString& comando, const QString& alinhamento, int margem = 5);
    vk::dispositivos::FolhaSpooler& folha();
    bool enviaPagina();

    Contexto m_ctx;
    TLibFiscal& m_front;
    QImage m_qr;
    std::unique_ptr<vk::report::Document> m_a4;
};

// The instance made last: the counter's, or the fresh one of an extra document.
extern TfrmPrintNFC_E* frmPrintNFC_E;
