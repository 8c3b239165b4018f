/*
 * Prints the consumer's receipt of an electronic invoice and marks the document as printed.
 * Imprimir_a_NFC_E reads the current record into one Documento through leDocumento, rewrites the
 * header file, then hands the data to the A4 preview, the page printer or a maker's driver, chosen
 * by the make's text. MarcaImpressao is shared state: opening, printing a line and closing pick
 * their driver by the current make, so it has to be set before them. Dar_update_de_impressao runs
 * only after an output path has reported success. Extra documents and the cash drawer use the same
 * opening and drawing methods.
 */
#include "devices/nfce/frmPrintNFC_E.h"

#include "devices/nfce/QrTemporario.h"
#include "devices/nfce/ReciboNfce.h"
#include "devices/nfce/qrpNfce_A4.h"

#include <base/frmfuncvkq.h>
#include <data/Operacao.h>
#include <data/dtmNFE.h>
#include <devices/drivers/BibliotecaFabricante.h>
#include <devices/drivers/LibDaruma100.h>
#include <devices/drivers/LibDaruma121.h>
#include <devices/drivers/Libmp40fi300.h>
#include <devices/drivers/TextoCupom.h>
#include <devices/frontend/LibFiscal.h>
#include <devices/frontend/Marcacao.h>
#include <fiscal/nfe/EmitenteNfe.h>
#include <fiscal/nfe/RegistroDocumento.h>
#include <platform/barcode/CodigoBarras.h>
#include <platform/os/Drives.h>
#include <platform/report/PreviewWindow.h>
#include <platform/ui/ModalDoor.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QVBoxLayout>

// Points to the most recently constructed form and does not own it; it becomes null when that form
// is destroyed.
TfrmPrintNFC_E* frmPrintNFC_E = nullptr;

using vk::dispositivos::FormaDriver;
using vk::nfce::ItemRecibo;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// A rule of 56 dashes, the full width of a line on the 56-column printers.
const QString kTracos = QString(56, QLatin1Char('-'));
const QString kArquivoCabecalho = QStringLiteral("C:\\DriveVKQ\\Cab_Nfce.txt");

// The emitter's lines are centred with a width of 58 and the notices with 56, so the two helpers
// are not interchangeable.
QString centro(const QString& t) { return CentralizaTexto(1, 58, t); }
QString centro56(const QString& t) { return CentralizaTexto(1, 56, t); }

// Writes a file whole: its bytes reach the name in one step, never half-made.
bool gravaInteiro(const QString& arquivo, const std::function<bool(QIODevice&)>& escreve)
{
    // QSaveFile writes to a temporary file and replaces the target only at commit(), so a failed
    // open, write or commit leaves an earlier file of that name as it was. The folder is created
    // first because QSaveFile does not create it.
    const QString local = vk::os::localPath(arquivo);
    QDir().mkpath(QFileInfo(local).absolutePath());
    QSaveFile f(local);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (!escreve(f)) {
        // The callback's false discards what was written; a writer must therefore report a short
        // write as false, as the header's byte count comparison does.
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

} // namespace

// What the receipt reads of the current document, once per print.
struct TfrmPrintNFC_E::Documento {
    // The numeric forms serve the status lookups, the QR file's name and the padded print; nro_not
    // and serie_not keep the record's own text for messages and for the A4 page.
    int numero = 0, serie = 0;
    QString nro_not, serie_not, cnpj_emitente, Dat_emi_not, nom_not, cnpj_not, nat_not;
    std::vector<ItemRecibo> itens;
    vk::nfce::EmitenteRecibo emitente;
    bool contingencia = false;
    QString adicional; // the additional-information text of the caller
    QString qr, recepcao, hora, ambiente, chave, protocolo, tributos, urlEstado, arquivoQr;
    // The environment comes out of the QR text, so a document whose QR text yields none counts as
    // not homologation and prints no such notice.
    bool homologacao() const { return ambiente == QLatin1String("2"); }
    QString numeroImpresso() const { return PreencheZeros(numero, 6); }
    QString serieImpressa() const { return PreencheZeros(serie, 3); }
};

TfrmPrintNFC_E::TfrmPrintNFC_E(const Contexto& contexto, TLibFiscal& front, QWidget* parent)
    : QWidget(parent), m_ctx(contexto), m_front(front)
{
    // The object names match the member names, so the widgets can be found by name through Qt.
    setObjectName(QStringLiteral("frmPrintNFC_E"));
    setWindowTitle(QStringLiteral("Print NFC-E"));
    auto* layout = new QVBoxLayout(this);
    Label2 = new QLabel(QStringLiteral("Impressoras:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    CBImpressoras = new QComboBox(this);
    CBImpressoras->setObjectName(QStringLiteral("CBImpressoras"));
    imgQrCode = new QLabel(this);
    imgQrCode->setObjectName(QStringLiteral("imgQrCode"));
    ImageBc1 = new QLabel(this);
    ImageBc1->setObjectName(QStringLiteral("ImageBc1"));
    ImageBc1->setFixedSize(100, 100);
    ImageBc1->setScaledContents(true);
    memoCab = new QPlainTextEdit(this);
    memoCab->setObjectName(QStringLiteral("memoCab"));
    memoTmp = new QPlainTextEdit(this);
    memoTmp->setObjectName(QStringLiteral("memoTmp"));
    for (QWidget* w : std::initializer_list<QWidget*>{Label2, CBImpressoras, imgQrCode, ImageBc1, memoCab, memoTmp})
        layout->addWidget(w);
    // The page printers of the system, the current one selected.
    CBImpressoras->addItems(m_front.CBImpressoras);
    // The front end's index is valid here because the combo box was just filled from the same list
    // in the same order. Sorting or filtering the box would break that.
    CBImpressoras->setCurrentIndex(m_front.impressoraAtual);
    // The counter's instance, or the fresh one of an extra document, is the program's.
    frmPrintNFC_E = this;
}

TfrmPrintNFC_E::~TfrmPrintNFC_E()
{
    // A newer form may already have taken the global pointer; clearing it without this test would
    // lose that live instance.
    if (frmPrintNFC_E == this) frmPrintNFC_E = nullptr;
}

// Null until an A4 receipt has been built. The form keeps ownership, and the next A4 receipt
// replaces the document, so a caller must not hold the pointer across prints.
const vk::report::Document* TfrmPrintNFC_E::ultimoA4() const { return m_a4.get(); }

vk::dispositivos::FolhaSpooler& TfrmPrintNFC_E::folha() { return m_front.folha(); }

int TfrmPrintNFC_E::LinhaNFCe() const { return m_front.folha().LinhaSpooler; }

// ---- the document ----

bool TfrmPrintNFC_E::leDocumento(Documento& d)
{
    // Without an active, non-empty document record there is nothing to read; false makes the
    // caller warn and stop before it writes the header file.
    if (!Registro || !Registro->tblNotas.Active() || Registro->tblNotas.IsEmpty()) return false;
    auto& n = Registro->tblNotas;
    const auto campo = [&n](const char* nome) { return n.FieldByName(QLatin1String(nome)).AsString().trimmed(); };
    d.nro_not = campo("nro_not");
    d.serie_not = campo("serie_not");
    // Nine digits at most keep the value inside an int: 999999999 is below 2147483647. A longer
    // text would make toInt() fail and give 0.
    d.numero = SoNumeros(d.nro_not).left(9).toInt();
    d.serie = SoNumeros(d.serie_not).left(3).toInt();
    d.cnpj_emitente = campo("cnpj_emitente");
    d.Dat_emi_not = campo("Dat_emi_not");
    d.nom_not = campo("nom_not");
    d.cnpj_not = campo("cnpj_not");
    d.nat_not = campo("nat_not");

    auto& t = Registro->tblItens;
    // The item table is shared with the rest of the program, so its filter text and its filtered
    // state are both saved here and put back after the loop.
    const QString filtro = t.Filter();
    const bool filtrada = t.Filtered();
    // Restricts the items to those of the current document by its internal "nota" value, which is
    // not the printed number nro_not.
    t.setFilter(QStringLiteral("nota=") + QString::number(n.FieldByName(QStringLiteral("nota")).AsInteger()));
    t.setFiltered(true);
    for (t.First(); !t.Eof(); t.Next()) {
        const auto c = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome)).AsString(); };
        ItemRecibo i;
        i.cod_bar = c("cod_bar");
        i.cod_mer = c("cod_mer");
        i.nom_pro = c("nom_pro").trimmed();
        i.qtd_pro = c("qtd_pro").trimmed();
        i.un_pro = c("un_pro").trimmed();
        i.vlr_uni_pro = c("vlr_uni_pro");
        i.sub_tot_pro = c("sub_tot_pro");
        i.cfop_item = c("cfop_item");
        i.adc9 = c("adc9").trimmed();
        // Read as a decimal rather than as text because the receipts compare it with 0 to decide
        // whether a discount line is printed.
        i.pis_qtdvnd = t.FieldByName(QStringLiteral("pis_qtdvnd")).AsDecimal();
        d.itens.push_back(i);
    }
    t.setFilter(filtro);
    t.setFiltered(filtrada);

    TdtmNFE& nfe = m_ctx.modNfe();
    d.emitente = vk::nfce::EmitenteRecibo::de(nfe, d.cnpj_emitente);
    // Looks up one value of the stored reply for this emitter, model 65, number and series. The
    // call needs the output argument v, but only its returned text is used here.
    const auto status = [&](const QString& chave) {
        QString v;
        return vk::nfe::Numero_do_Status(nfe, d.cnpj_emitente, chave, v, 65, {d.numero, d.serie});
    };
    d.contingencia = status(QStringLiteral("memo_resp^Contingencia")).trimmed().toUpper() == QLatin1String("SIM");
    d.qr = status(QStringLiteral("memo_resp^Linha_Url_Pesquisa")).trimmed();
    d.recepcao = status(QStringLiteral("memo_resp^dhRecebimento")).trimmed();
    // Takes the time out of an ISO date and time: in "2024-05-10T14:30:15-03:00" the date and the
    // T fill positions 0 to 10, so eight characters from 11 give "14:30:15". A shorter text gives
    // an empty time.
    d.hora = d.recepcao.mid(11, 8);
    d.tributos = status(QStringLiteral("memo_resp^msn_trib"));
    d.urlEstado = status(QStringLiteral("memo_resp^url_Estado")).trimmed();
    d.chave = vk::nfce::chaveComPontos(status(QStringLiteral("chave_nfe")).trimmed());
    d.protocolo = status(QStringLiteral("nProtocolo")).trimmed();
    // Has to follow the reading of d.qr, since the environment is parsed from that text.
    d.ambiente = vk::nfce::ambienteDoQr(d.qr);
    // The name depends on the document's number; the page printer path writes, reads and finally
    // deletes this file.
    d.arquivoQr = vk::nfce::arquivoQrTemporario(d.numero);
    return true;
}

void TfrmPrintNFC_E::gravaCabecalho(const Documento& d)
{
    // The same lines go to the memo with plain line feeds and to the file with CR LF, including
    // one after the last line. A file that cannot be written only raises a notice, and the receipt
    // is still printed from the data in memory.
    const QStringList linhas = vk::nfce::linhasCabecalho(d.emitente);
    memoCab->setPlainText(linhas.join(QLatin1Char('\n')));
    const QByteArray bytes = vk::dispositivos::bytesImpressora(linhas.join(kCrLf) + kCrLf);
    if (!gravaInteiro(kArquivoCabecalho, [&bytes](QIODevice& f) { return f.write(bytes) == bytes.size(); }))
        m_front.avisa(QStringLiteral("Não foi possível gravar o arquivo ") + kArquivoCabecalho + QLatin1Char('.'));
}

void TfrmPrintNFC_E::dados_cab_nfce(QString& texto)
{
    // The output is cleared before the file is opened, so a missing or unreadable header file
    // gives an empty text, without the dashed rule.
    texto.clear();
    QFile f(vk::os::localPath(kArquivoCabecalho));
    if (!f.open(QIODevice::ReadOnly)) return;
    QStringList linhas = QString::fromLatin1(f.readAll()).split(kCrLf);
    // The file ends with CR LF, so "A", CR LF, "B", CR LF splits into "A", "B" and an empty piece.
    // Dropping that piece keeps a blank line from appearing before the rule.
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    linhas << kTracos;
    memoCab->setPlainText(linhas.join(QLatin1Char('\n')));
    for (const QString& l : linhas) texto += l + kCrLf;
}

// ---- the DANFE ----

void TfrmPrintNFC_E::Imprimir_a_NFC_E(const QString& informacaoAdicional, const QString& porta, const QString& marca,
                                      const QString& via, const QString& linhasExtras, const vk::Decimal& total,
                                      const QStringList& pagamentos, bool segundaVia, bool itensNaSegundaVia,
                                      int numeroVia, const QString& arquivoA4, const QString& logo,
                                      const QString& logoAdicional)
{
    // Stored before anything is opened, because Open_nfce, Print_Line_nfce and Fecha_nfce take no
    // make as a parameter.
    MarcaImpressao = marca;
    // The first copy lists its items whatever the flag says; a later copy lists them only when
    // itensNaSegundaVia is set.
    const bool itens = numeroVia == 1 || itensNaSegundaVia;
    Documento d;
    if (!leDocumento(d)) {
        m_front.avisa(QStringLiteral("Nenhuma NFC-e para imprimir."));
        return;
    }
    d.adicional = informacaoAdicional;
    gravaCabecalho(d);
    // This branch returns before the second copy is considered, so segundaVia has no effect on A4.
    if (marcaDoTexto(marca) == MarcaNfce::A4) {
        imprimeA4(d, via, total, pagamentos, arquivoA4);
        return;
    }
    if (marcaDoTexto(marca) == MarcaNfce::Spooler)
        imprimeSpooler(d, porta, via, linhasExtras, total, pagamentos, itens, logo, logoAdicional);
    else
        imprimeBiblioteca(d, porta, via, linhasExtras, total, pagamentos, itens);
    // The second copy is a fresh run that reads the document again. Passing false for segundaVia
    // ends the recursion after one level, and numeroVia 2 lets the item flag take effect. It is
    // attempted whatever the outcome of the first copy, since the print methods return no result.
    if (segundaVia)
        Imprimir_a_NFC_E(informacaoAdicional, porta, marca, QStringLiteral("Via estabelecimento"), linhasExtras, total,
                         pagamentos, false, itensNaSegundaVia, 2, arquivoA4, logo, logoAdicional);
}

// ---- the makers' printers ----

void TfrmPrintNFC_E::imprimeBiblioteca(const Documento& d, const QString& porta, const QString& via,
                                       const QString& linhasExtras, const vk::Decimal& total,
                                       const QStringList& pagamentos, bool itens)
{
    // Nothing has been sent when the port does not open, so the document is left unmarked and
    // there is nothing to close.
    if (!Open_nfce(porta)) {
        m_front.avisa(QStringLiteral("A impressora da NFC-e não respondeu na porta %1: a NFC-e %2 não foi impressa.")
                          .arg(porta, d.nro_not));
        return;
    }
    bool impressa = true;
    QString lote;
    // Sends the collected lines as one small-print block and empties the buffer. The print call
    // stands before the &&, so an earlier failure does not stop later blocks from being sent, yet
    // one failure keeps impressa false to the end.
    const auto envia = [&] {
        impressa = Print_Line_nfce(lote, QStringLiteral("n"), QStringLiteral("E")) && impressa;
        lote.clear();
    };
    const auto& e = d.emitente;
    impressa = Print_Line_nfce(QStringLiteral("."), QStringLiteral("n"), QStringLiteral("E")) && impressa;
    // The upper-case "N" sets the emitter's name apart from the lower-case "n" of the other
    // blocks; Print_Line_nfce treats the two differently.
    impressa = Print_Line_nfce(centro(e.NOM_EMI.left(56)), QStringLiteral("N"), QStringLiteral("E")) && impressa;

    if (!e.FAN_EMI.isEmpty()) lote += centro(e.FAN_EMI.left(56)) + kCrLf;
    lote += centro((e.END_EMI + QStringLiteral(", ") + e.NRO_END_EMI + QStringLiteral("  ") + e.BAI_EMI).left(56)) + kCrLf;
    const QString cidade = e.MUN_EMI + QStringLiteral(" / ") + e.UF_EMI + QStringLiteral(" - ") + e.CEP_EMI;
    const QString fone = QStringLiteral("Fone: ") + e.FONE_EMI;
    // City and phone share a line only when both fit in 56 columns with two blanks between them.
    // Parts of 30 and 20 characters make 52 and stay together; 38 and 20 make 60 and take two
    // lines.
    if ((cidade + QStringLiteral("  ") + fone).size() < 57) {
        lote += centro((cidade + QStringLiteral("  ") + fone).left(56)) + kCrLf;
    } else {
        lote += centro(cidade.left(56)) + kCrLf;
        lote += centro(fone) + kCrLf;
    }
    QString documentos = QStringLiteral("CNPJ: ") + e.CNPJ_EMI + QStringLiteral("  IE: ") + e.IE_EMI;
    if (!e.IM_EMI.isEmpty()) documentos += QStringLiteral("  IM: ") + e.IM_EMI;
    lote += centro(documentos.left(56)) + kCrLf;
    lote += kTracos + kCrLf + QStringLiteral("DANFE NFC-e Documento Auxiliar Nota Fiscal de Consumidor") + kCrLf
            + QStringLiteral("Eletrônica - Não permite aproveitamente de crédito ICMS");
    envia();

    lote = kTracos + kCrLf + QStringLiteral("Item Descrição              Qtde. Un.  Vl.Unit  Vl.Total") + kCrLf
           + RepeteTexto(QStringLiteral("- "), 28) + kCrLf;
    // When the items are left off this copy, the total of items still has to be right, so it
    // starts at the full count; otherwise the loop counts them.
    int contagem = itens ? 0 : int(d.itens.size());
    if (itens) {
        // The first batch holds eleven items, the later ones ten.
        int c = 0;
        for (const ItemRecibo& item : d.itens) {
            ++contagem;
            lote += vk::nfce::linhasItemBiblioteca(item);
            if (item.pis_qtdvnd > 0)
                lote += kCrLf + QStringLiteral("    Valor descontado: - ")
                        + vk::dispositivos::textoValor(item.pis_qtdvnd, 2);
            // The counter runs from 0 to 10 over the first eleven items; after a send it is reset
            // to 0 and raised to 1, so blocks go out after items 11, 21, 31 and so on. The item
            // that closes a block gets no CR LF, as the other blocks end without one too.
            if (c < 10) {
                lote += kCrLf;
            } else {
                envia();
                c = 0;
            }
            ++c;
        }
    }
    // Closes the list and also sends the items still waiting in the buffer; after exactly eleven
    // items, the rule is all that is left to send.
    lote += kTracos;
    envia();

    // The amounts end in the same column as those of the payments below: 5 blanks, 20 for the
    // label and 28 for the right-aligned value, 53 in all.
    lote = AjustaLargura(QStringLiteral("Total de itens: ") + QString::number(contagem), 20, true) + kCrLf
           + QStringLiteral("     ") + AjustaLargura(QStringLiteral("Valor total"), 20, true)
           + AjustaLargura(vk::dispositivos::textoValor(total, 2), 28, false) + kCrLf
           + QStringLiteral("     Formas de pagamento:");
    // The list alternates description and amount, so it is read in pairs; an odd last entry
    // without its amount is left out.
    for (int i = 0; i + 1 < pagamentos.size(); i += 2)
        lote += kCrLf + QStringLiteral("     ") + AjustaLargura(pagamentos.at(i), 20, true)
                + AjustaLargura(pagamentos.at(i + 1), 28, false);
    if (!linhasExtras.isEmpty()) {
        lote += kCrLf + kTracos;
        for (const QString& l : linhasExtras.split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts)) {
            // An extra line carries up to three fields separated by "^", laid out in 34 + 11 + 11
            // = 56 columns. value() gives an empty text for a missing field, so a short line still
            // prints.
            const QStringList f = l.split(QLatin1Char('^'));
            lote += kCrLf + AjustaLargura(QStringLiteral("  ") + f.value(0), 34, true)
                    + AjustaLargura(QLatin1Char(' ') + f.value(1) + QLatin1Char(' '), 11, false)
                    + AjustaLargura(QLatin1Char(' ') + f.value(2) + QLatin1Char(' '), 11, false);
        }
    }
    lote += kCrLf + kTracos + kCrLf + QStringLiteral("Informação dos tributos ( Lei Federal 12.711 /2012 )") + kCrLf
            + d.tributos + kCrLf + d.adicional + kCrLf + kTracos + kCrLf + QStringLiteral("Área de mensagem fiscal")
            + QString(11, QLatin1Char(' ')) + via;
    // The two notices are independent here: a document issued in contingency in the homologation
    // environment prints both, one per line.
    if (d.homologacao()) lote += kCrLf + centro56(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO SEM VALOR FISCAL"));
    if (d.contingencia) lote += kCrLf + centro56(QStringLiteral("EMITIDA EM CONTINGÊNCIA"));
    lote += kCrLf + QStringLiteral("Número: ") + d.numeroImpresso() + QStringLiteral("  Série: ") + d.serieImpressa()
            + QStringLiteral("  Emissão: ") + d.Dat_emi_not + QLatin1Char(' ') + d.hora + kCrLf
            + QStringLiteral("Acesse: ") + d.urlEstado + kCrLf + centro56(QStringLiteral("CHAVE DE ACESSO")) + kCrLf
            + d.chave + kCrLf + kTracos + kCrLf;
    // The three cases are no buyer at all, a document number without a name, and a name, whose
    // CNPJ/CPF line is printed even when the number is empty.
    if (d.nom_not.isEmpty() && d.cnpj_not.isEmpty())
        lote += QStringLiteral("Consumidor: Não identificado") + kCrLf;
    else if (d.nom_not.isEmpty())
        lote += QStringLiteral("Consumidor: CNPJ/CPF: ") + d.cnpj_not + kCrLf;
    else
        lote += QStringLiteral("Consumidor: ") + d.nom_not + kCrLf + QStringLiteral("CNPJ/CPF: ") + d.cnpj_not + kCrLf;
    lote += centro56(QStringLiteral("------------ Consulta via leitor de QR Code ------------"));
    // The buffer must be sent before the QR code, which travels as a separate command; otherwise
    // the code would come out above these lines.
    envia();

    impressa = Print_Line_nfce(d.qr, QStringLiteral("qrc"), QStringLiteral("C")) && impressa;

    lote = QStringLiteral("Prot. de autorização: ");
    // In contingency the label stands alone, with neither protocol nor reception time.
    if (!d.contingencia) lote += d.protocolo + QLatin1Char(' ') + d.recepcao;
    lote += kCrLf + kTracos;
    // A zero setting is replaced by 6 and stays so in the member. The loop includes its upper
    // bound, so 6 gives seven lines of blanks that feed the receipt out before the closing
    // commands.
    if (LinhasEject == 0) LinhasEject = 6;
    for (int i = 0; i <= LinhasEject; ++i) lote += kCrLf + QString(10, QLatin1Char(' '));
    envia();
    impressa = Print_Line_nfce(QString(), QStringLiteral("gav"), QString()) && impressa;
    impressa = Print_Line_nfce(QString(), QStringLiteral("gui"), QString()) && impressa;
    Fecha_nfce();
    // The document is marked only when the driver accepted every block, the QR code and both
    // closing commands; the port is closed either way.
    if (impressa)
        Dar_update_de_impressao();
    else
        m_front.avisa(QStringLiteral("A impressora da NFC-e não imprimiu toda a NFC-e %1; ela não foi marcada como impressa.")
                          .arg(d.nro_not));
}

bool TfrmPrintNFC_E::Open_nfce(const QString& porta)
{
    // Each maker's driver is started in NFC-e mode and must answer 1. The methods that print and
    // close rely on the driver having been opened here.
    if (marcaImpressao() == MarcaNfce::Daruma) {
        auto* d = m_front.driverCriado(FormaDriver::Daruma121);
        return d && d->InitComm(porta, textoDoModoDriver(ModoDriver::Nfce)) == 1;
    }
    if (marcaImpressao() == MarcaNfce::Bematech) {
        auto* d = m_front.driverCriado(FormaDriver::Mp40fi300);
        if (!d) return false;
        // Ends an NFC-e communication that may still be open on this driver before a new one is
        // started on the given port.
        d->EndComm(textoDoModoDriver(ModoDriver::Nfce));
        return d->InitComm(porta, textoDoModoDriver(ModoDriver::Nfce)) == 1;
    }
    if (marcaImpressao() == MarcaNfce::Epson) {
        auto* d = m_front.driverCriado(FormaDriver::Daruma100);
        return d && d->InitComm(porta, textoDoModoDriver(ModoDriver::Nfce)) == 1;
    }
    if (marcaImpressao() == MarcaNfce::Spooler) {
        // The printer whose name is the one given (letter case aside).
        for (int i = 0; i < CBImpressoras->count(); ++i)
            if (CBImpressoras->itemText(i).compare(porta, Qt::CaseInsensitive) == 0) {
                // Selecting the printer changes both the combo box and the front end's current
                // printer, which is where the next page goes. That is why this runs before
                // comecaPagina().
                CBImpressoras->setCurrentIndex(i);
                m_front.impressoraAtual = int(m_front.CBImpressoras.indexOf(CBImpressoras->itemText(i)));
                return true;
            }
        m_front.avisa(QStringLiteral("Impressora: ") + porta + QStringLiteral(" não foi localizada no Spooler do windows."));
        return false;
    }
    // The A4 page needs no port and counts as open; a make that matches no branch is refused.
    return marcaImpressao() == MarcaNfce::A4;
}

bool TfrmPrintNFC_E::Print_Line_nfce(const QString& texto, const QString& tipo, const QString& alinhamento)
{
    if (marcaImpressao() == MarcaNfce::Daruma) {
        auto& lib = vk::dispositivos::darumaFramework();
        if (!lib.carregada()) return false;
        QString t = texto;
        // The type is compared with its letter case: "N" gives bold condensed text and "n"
        // condensed text only. A type not listed here leaves the text without tags.
        if (tipo == QLatin1String("N")) t = QStringLiteral("<b><c>") + texto + QStringLiteral("</b></c>");
        else if (tipo == QLatin1String("n")) t = QStringLiteral("<c>") + texto + QStringLiteral("</c>");
        else if (tipo == QLatin1String("qrc")) t = QStringLiteral("<qrcode>") + texto + QStringLiteral("<lmodulo>3</lmodulo></qrcode>");
        else if (tipo == QLatin1String("gui")) t = QStringLiteral("<gui></gui>");
        else if (tipo == QLatin1String("gav")) t = QStringLiteral("<g></g>");
        else if (tipo == QLatin1String("bmp")) t = QStringLiteral("<ggg></ggg>");
        // Only "C" adds a tag; with any other alignment the text is sent without centring, which
        // is also how the drawer and "gui" commands pass.
        if (alinhamento == QLatin1String("C")) t = QStringLiteral("<ce>") + t + QStringLiteral("</ce>");
        return lib.iImprimirTexto_DUAL_DarumaFramework(vk::dispositivos::latin(t).constData(), 0) == 1;
    }
    if (marcaImpressao() == MarcaNfce::Bematech) {
        // The cast is unchecked: it holds as long as the front end creates a TLibmp40fi300 for
        // this form value. The Epson branch depends in the same way on TLibDaruma100. A change in
        // what driverCriado builds must be matched here.
        auto* d = static_cast<TLibmp40fi300*>(m_front.driverCriado(FormaDriver::Mp40fi300));
        return d && d->ComandoTX_bema(tipo, texto, alinhamento) > 0;
    }
    if (marcaImpressao() == MarcaNfce::Epson) {
        auto* d = static_cast<TLibDaruma100*>(m_front.driverCriado(FormaDriver::Daruma100));
        return d && d->ComandoTX_Epson(tipo, texto, alinhamento) > 0;
    }
    // Page printer and A4 receipts are drawn as pages, so they take no lines through this method.
    return false;
}

int TfrmPrintNFC_E::Fecha_nfce()
{
    if (marcaImpressao() == MarcaNfce::Daruma) {
        // Gives the library back to the fiscal printer and closes its port.
        if (auto* d = m_front.driverCriado(FormaDriver::Daruma121)) d->EndComm();
        return 1;
    }
    if (marcaImpressao() == MarcaNfce::Bematech || marcaImpressao() == MarcaNfce::Epson) {
        // EndComm gets the same NFC-e mode the communication was opened with. A driver that cannot
        // be had is skipped, and the result is still 1.
        if (auto* d = m_front.driverCriado(marcaImpressao() == MarcaNfce::Epson ? FormaDriver::Daruma100 : FormaDriver::Mp40fi300))
            d->EndComm(textoDoModoDriver(ModoDriver::Nfce));
        return 1;
    }
    return marcaImpressao() == MarcaNfce::A4 || marcaImpressao() == MarcaNfce::Spooler ? 1 : 0;
}

bool TfrmPrintNFC_E::Dar_update_de_impressao()
{
    // The update is built from the current record, not from the data printed, so the record must
    // still stand on the same document when printing ends.
    if (!Registro || Registro->tblNotas.IsEmpty()) return false;
    Operacao op(m_ctx);
    TdtmNFE& nfe = op.nfe();
    const QString cnpj = Registro->tblNotas.FieldByName(QStringLiteral("cnpj_emitente")).AsString();
    vk::nfe::EmitenteNfe emitente;
    // Must come before the condition is built, which takes the branch code from this object.
    emitente.AjustaCnpj_do_Emitente(nfe, cnpj, QStringLiteral("65"));
    QVariantMap params;
    // The row the receipt read: the document's number, series and model at its emitter.
    const QString where = vk::nfe::Condicao_de_Teste(
        SoNumeros(Registro->tblNotas.FieldByName(QStringLiteral("nro_not")).AsString()).left(9).toInt(), 65,
        QString::number(SoNumeros(Registro->tblNotas.FieldByName(QStringLiteral("serie_not")).AsString()).left(3).toInt()),
        emitente.codFilial, params);
    // The list alternates column and value: the status code and its description are set together.
    nfe.UPDATEFILE_Matriz(QStringLiteral("DANFENFE"), where,
                          {QStringLiteral("STATUS_NFE"), QStringLiteral("5"), QStringLiteral("DES_STATUS_NFE"),
                           QStringLiteral("NFCE IMPRESSA")},
                          params);
    // The change counts only once the commit succeeds; otherwise its reason is shown and false is
    // returned. The paper is already out by then, so a failure leaves a printed receipt whose row
    // is unmarked.
    const vk::Gravacao g = op.commit();
    if (g) return true;
    m_front.avisa(g.motivo());
    return false;
}

// ---- the QR code ----

void TfrmPrintNFC_E::Gerar_qr_code_VKQ(const QString& tipo, const QString& arquivo, const QString& texto)
{
    // The Daruma library writes the picture file itself; m_qr and the two labels on the form keep
    // what they had.
    if (marcaDoTexto(tipo) == MarcaNfce::Daruma) {
        auto& lib = vk::dispositivos::darumaFramework();
        if (lib.carregada())
            lib.eGerarQrCodeArquivo_DUAL_DarumaFramework(vk::dispositivos::latin(vk::os::localPath(arquivo)).constData(),
                                                         vk::dispositivos::latin(texto).constData());
        return;
    }
    try {
        m_qr = vk::nfce::desenhaQrCode(texto);
    } catch (const vk::barcode::ErroCodigoBarras&) {
        // A text the QR code cannot carry leaves the picture out of the receipt.
        m_qr = QImage();
    }
    // A null picture clears both labels, so the code of an earlier document is not left on the
    // form.
    ImageBc1->setPixmap(m_qr.isNull() ? QPixmap() : QPixmap::fromImage(m_qr));
    imgQrCode->setPixmap(ImageBc1->pixmap());
    // An empty file name asks for the picture in memory only, which is how the A4 page uses this
    // method.
    if (arquivo.isEmpty() || m_qr.isNull()) return;
    if (!gravaInteiro(arquivo, [this](QIODevice& f) { return m_qr.save(&f, "BMP"); }))
        m_front.avisa(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QLatin1Char('.'));
}

// ---- the A4 page ----

void TfrmPrintNFC_E::imprimeA4(const Documento& d, const QString& via, const vk::Decimal& total,
                               const QStringList& pagamentos, const QString& arquivoA4)
{
    TqrpNfce_A4 a4;
    // Has to run before m_qr is copied; if the text cannot be encoded, the page gets a null
    // picture. The type given asks for the drawing made here instead of the Daruma library's file.
    Gerar_qr_code_VKQ(QStringLiteral("Componente"), QString(), d.qr);
    a4.qrCodigo = m_qr;
    const auto& e = d.emitente;
    a4.L1_end = e.NOM_EMI + QStringLiteral("   ") + e.FAN_EMI;
    a4.L2_end = e.END_EMI + QStringLiteral("   ") + e.NRO_END_EMI + QLatin1Char(' ') + e.BAI_EMI;
    a4.L3_end = e.MUN_EMI + QLatin1Char('-') + e.UF_EMI + QStringLiteral("  cep: ") + e.CEP_EMI + QStringLiteral(" Fone: ") + e.FONE_EMI;
    a4.L4_end = QStringLiteral("CNPJ: ") + e.CNPJ_EMI + QStringLiteral("  IE: ") + e.IE_EMI;
    for (const ItemRecibo& i : d.itens) {
        a4.tblItensNfce.Append();
        a4.tblItensNfce.FieldByName(QStringLiteral("cod_bar")).setValue(i.codigo());
        a4.tblItensNfce.FieldByName(QStringLiteral("Nom_mer")).setValue(i.nom_pro);
        // The page's table takes numbers, so the record's texts are converted here, whereas the
        // other receipts print them as text.
        a4.tblItensNfce.FieldByName(QStringLiteral("qtd")).setValue(vk::dispositivos::valorDoTexto(i.qtd_pro).toDouble());
        a4.tblItensNfce.FieldByName(QStringLiteral("adc5")).setValue(i.un_pro);
        a4.tblItensNfce.FieldByName(QStringLiteral("vlr_uni")).setValue(vk::dispositivos::valorDoTexto(i.vlr_uni_pro).toDouble());
        a4.tblItensNfce.FieldByName(QStringLiteral("sub_tot")).setValue(vk::dispositivos::valorDoTexto(i.sub_tot_pro).toDouble());
        a4.tblItensNfce.Post();
    }
    a4.MemoCli << QString();
    if (d.nom_not.isEmpty() && d.cnpj_not.isEmpty())
        a4.MemoCli << QStringLiteral("Consumidor: Não identificado");
    else
        a4.MemoCli << QStringLiteral("Consumidor: ") + d.nom_not << QStringLiteral("CNPJ/CPF: ") + d.cnpj_not;
    // MemoPg and Memovlr are parallel lists, label and value. Both begin with three entries, the
    // dashes being the partner of "Formas de pagamento", so that every payment added below stays
    // level with its amount.
    a4.MemoPg << QStringLiteral("Total de itens:") << QStringLiteral("Valor total:") << QStringLiteral("Formas de pagamento");
    a4.Memovlr << QString::number(d.itens.size()) << vk::dispositivos::textoValor(total, 2)
               << QStringLiteral("----------------------");
    for (int i = 0; i + 1 < pagamentos.size(); i += 2) {
        a4.MemoPg << pagamentos.at(i) + QLatin1Char(':');
        a4.Memovlr << pagamentos.at(i + 1);
    }
    a4.Impostos << QStringLiteral("Informação dos tributos ( Lei Federal 12.711 /2012 )") << d.tributos << d.adicional;
    a4.MemoAdc << QStringLiteral("Área de mensagem fiscal") + QString(13, QLatin1Char(' ')) + via;
    // Contingency takes precedence here: the page carries one notice at most, unlike the other
    // receipts, which can show both.
    if (d.contingencia) a4.MemoAdc << centro56(QStringLiteral("EMITIDA EM CONTINGÊNCIA"));
    else if (d.homologacao()) a4.MemoAdc << centro56(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO SEM VALOR FISCAL"));
    a4.MemoAdc << QStringLiteral("Número: ") + d.nro_not + QStringLiteral("   Série: ") + d.serie_not
                      + QStringLiteral("   Emissão: ") + d.Dat_emi_not + QLatin1Char(' ') + d.hora
               << QStringLiteral("Acesse: ") + d.urlEstado << QStringLiteral("Chave de Acesso: ") + d.chave;
    a4.Protocolo = d.contingencia ? QString() : d.protocolo + QLatin1Char(' ') + d.recepcao;
    if (!arquivoA4.isEmpty() && QFile::exists(vk::os::localPath(arquivoA4)))
        a4.imagemF = QImageReader(vk::os::localPath(arquivoA4)).read();
    // An exact comparison, letter case included, with the operation's nature as trimmed by
    // leDocumento.
    a4.vendaAPrazo = d.nat_not == QLatin1String("VENDA A PRAZO");

    // Kept in the member because the preview shows this same document and ultimoA4 hands it out
    // after the window has closed.
    m_a4 = std::make_unique<vk::report::Document>(a4.documento());
    vk::report::PreviewWindow janela(*m_a4);
    vk::ui::execModal(janela);
    // Only a page the user printed from the preview marks the document printed.
    if (janela.imprimiu) Dar_update_de_impressao();
}

// ---- the page printer ----

void TfrmPrintNFC_E::desenha(int x, const QString& texto, const QString& comando, const QString& alinhamento, int margem)
{
    // The sheet takes its arguments as texts in a fixed order: position, text, command and
    // alignment. With the command "FONTE" the first two are the font size and its style instead.
    folha().desenha({QString::number(x), texto, comando, alinhamento}, margem);
}

// The page goes out to the current page printer (or the front end's print file); true when it
// was printed.
bool TfrmPrintNFC_E::enviaPagina()
{
    // The page must be finished first; the error text is read afterwards and, when empty, means
    // success.
    m_front.terminaPagina();
    return m_front.erroImpressao().isEmpty();
}

void TfrmPrintNFC_E::imprimeSpooler(const Documento& d, const QString& porta, const QString& via,
                                    const QString& linhasExtras, const vk::Decimal& total,
                                    const QStringList& pagamentos, bool itens, const QString& logo,
                                    const QString& logoAdicional)
{
    const auto apagaQr = [&d] { QFile::remove(vk::os::localPath(d.arquivoQr)); };
    // A printer that is not there prints nothing, and the document stays unprinted.
    if (!Open_nfce(porta)) return;
    auto& f = folha();
    m_front.comecaPagina();
    f.pena(2);
    f.fonte(8);
    f.LinhaSpooler = 10;
    const QString E = QStringLiteral("E"), C = QStringLiteral("C"), D = QStringLiteral("D");
    // "=" keeps the current line, so several texts can share a row; the last text of a row uses
    // "+" or "L" to move on, "L" being the ruled one. E, C and D are the alignments: left, centre
    // and right.
    const QString mais = QStringLiteral("+"), igual = QStringLiteral("="), L = QStringLiteral("L");
    const QString fonte = QStringLiteral("FONTE");
    Gerar_qr_code_VKQ(QStringLiteral("Componente"), d.arquivoQr, d.qr);

    // Draws a picture across the page and moves the line down by its 160 units. It returns whether
    // the file exists, and an empty or missing one leaves the line where it was.
    const auto figura = [&](const QString& arquivo) {
        const QString local = vk::os::localPath(arquivo);
        if (arquivo.isEmpty() || !QFile::exists(local)) return false;
        f.imagem(QRect(5, f.LinhaSpooler, 560, 160), QImageReader(local).read());
        f.LinhaSpooler += 160;
        return true;
    };
    const auto& e = d.emitente;
    // The main logo takes the place of the emitter's printed lines. Only without it are the
    // additional logo, if there is one, and the text header drawn.
    if (!figura(logo)) {
        figura(logoAdicional);
        desenha(5, e.NOM_EMI, mais, C);
        if (!e.FAN_EMI.isEmpty()) desenha(5, e.FAN_EMI, mais, C);
        desenha(5, (e.END_EMI + QStringLiteral(", ") + e.NRO_END_EMI + QStringLiteral("  ") + e.BAI_EMI).left(56), mais, C);
        desenha(5, (e.MUN_EMI + QStringLiteral(" / ") + e.UF_EMI + QStringLiteral(" - ") + e.CEP_EMI + QStringLiteral("  Fone: ") + e.FONE_EMI).left(60), mais, C);
        QString documentos = QStringLiteral("CNPJ: ") + e.CNPJ_EMI + QStringLiteral("  IE: ") + e.IE_EMI;
        if (!e.IM_EMI.isEmpty()) documentos += QStringLiteral("  IM: ") + e.IM_EMI;
        desenha(5, documentos.left(60), mais, C);
    }
    desenha(7, QStringLiteral("Negrito"), fonte, QString());
    desenha(5, QStringLiteral("DANFE NFC-e Documento Auxiliar Nota Fiscal de Consumidor"), L, C);
    desenha(5, QStringLiteral("Eletrônica - Não permite aproveitamente de crédito ICMS"), mais, C);
    desenha(8, QStringLiteral("Normal"), fonte, QString());
    desenha(5, QStringLiteral("Item Descrição"), igual, E);
    desenha(340, QStringLiteral("Qtde. Un."), igual, D);
    desenha(460, QStringLiteral("Vl.Unit"), igual, D);
    desenha(580, QStringLiteral("Vl.Total"), L, D);
    desenha(5, RepeteTexto(QStringLiteral("- "), 50), mais, E);

    // Counted from the record, so a copy without its items still shows the right total.
    const int contagem = int(d.itens.size());
    if (itens) {
        for (const ItemRecibo& i : d.itens) {
            QString a = i.descricao();
            if (!i.quantidadeUm()) {
                const QString b = i.quantidade() + QLatin1Char(' ') + AjustaLargura(i.un_pro, 4, true);
                a = AjustaLargura(a, 71, true);
                // The layout follows the visible length of the description. Above 30 characters it
                // gets a row to itself with the figures below; from 25 to 30 the figures follow on
                // the same row as one compact right-aligned text; up to 24 they keep their
                // separate columns.
                const qsizetype util = a.trimmed().size();
                if (util > 30) {
                    desenha(5, a, mais, E);
                    desenha(340, b, igual, D);
                    desenha(460, i.unitario(), igual, D);
                    desenha(580, i.subtotal(), mais, D);
                } else if (util > 24) {
                    desenha(5, a, igual, E);
                    desenha(580, QStringLiteral("  ") + b + QStringLiteral("  ") + i.unitario() + QStringLiteral("  ") + i.subtotal(), mais, D);
                } else {
                    desenha(5, a, igual, E);
                    desenha(460, b + QStringLiteral("   ") + i.unitario(), igual, D);
                    desenha(580, i.subtotal(), mais, D);
                }
            } else {
                const QString inicio = QStringLiteral(" 1 ") + AjustaLargura(i.un_pro, 3, true) + QLatin1Char(' ');
                const QString alinhado = inicio + AjustaLargura(i.subtotalGravado(), 8, false);
                // The start takes 3 + 3 + 1 = 7 characters. Up to 41 characters of description
                // leave room for the aligned 15, as 41 + 15 = 56. A longer one drops the padding:
                // with "12,50" the figures take 12, so 43 characters still share the row, but 45
                // exceed the remaining 44 and go on two rows.
                QString b = a.size() > 41 ? inicio + i.subtotalGravado() : alinhado;
                if (a.size() > 41 && 56 - b.size() < a.size()) {
                    desenha(5, AjustaLargura(a, 94, true), mais, E);
                    desenha(580, alinhado, mais, D);
                } else {
                    desenha(5, a, igual, E);
                    desenha(580, b, mais, D);
                }
            }
            if (i.pis_qtdvnd > 0)
                desenha(20, QStringLiteral("Valor descontado: - ") + vk::dispositivos::textoValor(i.pis_qtdvnd, 2), mais, E);
        }
    }

    desenha(5, QStringLiteral("Total de itens: ") + QString::number(contagem), L, E);
    desenha(10, QStringLiteral("Negrito"), fonte, QString());
    desenha(150, QStringLiteral("Valor total"), igual, E);
    desenha(550, vk::dispositivos::textoValor(total, 2), mais, D);
    desenha(8, QStringLiteral("Normal"), fonte, QString());
    desenha(150, QStringLiteral("Formas de pagamento: "), mais, E);
    for (int i = 0; i + 1 < pagamentos.size(); i += 2) {
        // The change given back to the customer is printed larger and bold; the normal font must
        // be restored at once or the next texts would inherit it.
        const bool troco = pagamentos.at(i).toUpper() == QLatin1String("TROCO");
        if (troco) desenha(10, QStringLiteral("Negrito"), fonte, QString());
        desenha(150, pagamentos.at(i), igual, E);
        desenha(550, pagamentos.at(i + 1), mais, D);
        if (troco) desenha(8, QStringLiteral("Normal"), fonte, QString());
    }
    bool primeira = true;
    for (const QString& l : linhasExtras.split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts)) {
        const QStringList c = l.split(QLatin1Char('^'));
        desenha(5, c.value(0), igual, E);
        desenha(455, QLatin1Char(' ') + c.value(1) + QLatin1Char(' '), igual, D);
        // Only the first extra line uses the ruled command, which sets the block apart from the
        // payments; the rest just advance.
        desenha(560, QLatin1Char(' ') + c.value(2) + QLatin1Char(' '), primeira ? L : mais, D);
        primeira = false;
    }
    desenha(5, QStringLiteral("Informação dos tributos ( Lei Federal 12.711 /2012 )"), L, E);
    desenha(5, d.tributos, mais, E);
    // The additional information, a line per line feed (the last piece too).
    QString resto = d.adicional;
    // Each pass takes the text up to and including one line feed and removes CR and LF before
    // drawing. An empty line in the middle is drawn as a blank row, while a final line feed adds
    // none.
    while (!resto.isEmpty()) {
        const qsizetype lf = resto.indexOf(QLatin1Char('\n'));
        const QString pedaco = lf < 0 ? resto : resto.left(lf + 1);
        resto = lf < 0 ? QString() : resto.mid(lf + 1);
        desenha(5, QString(pedaco).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')), mais, E);
    }
    desenha(8, QStringLiteral("Negrito"), fonte, QString());
    desenha(5, QStringLiteral("Consulte pela chave de acesso em     ( ") + via + QStringLiteral(" )"), L, C);
    desenha(8, QStringLiteral("Normal"), fonte, QString());
    f.fonte(7);
    desenha(5, QStringLiteral("Acesse: ") + d.urlEstado, mais, E);
    desenha(5, d.chave, mais, C);
    f.fonte(8);
    desenha(5, QStringLiteral("Consulta via leitor de QR Code"), L, C);

    // Keeps the top of the QR area, needed after the texts beside it to work out where the closing
    // rule may go.
    const int yq = f.LinhaSpooler;
    const int ladoQr = d.contingencia ? 250 : 300;
    int x = 270;
    // The picture is read back from the temporary file, so a code that could not be encoded or
    // saved simply leaves its place empty.
    if (QFile::exists(vk::os::localPath(d.arquivoQr))) {
        const QImage qr = QImageReader(vk::os::localPath(d.arquivoQr)).read();
        f.imagem(QRect(1, f.LinhaSpooler - 5, ladoQr, ladoQr), qr);
        f.LinhaSpooler += 5;
        // The texts beside the code start past its last dark module, so they never cover it.
        if (!qr.isNull()) {
            // The picture has 2 pixels per module, and the last 4 modules are the quiet zone. At
            // 116 pixels there are 58: 1 + 54 * 300 / 58 = 280 in integers, so the texts start at
            // 285. With the contingency side of 250 the edge is 233 and x stays 270. Multiplying
            // before dividing keeps the precision.
            const int modulos = qr.width() / 2;
            const int ultimo = 1 + (modulos - 4) * ladoQr / modulos;
            x = std::max(x, ultimo + 5);
        }
    }
    if (d.nom_not.isEmpty() && d.cnpj_not.isEmpty()) {
        desenha(x, QStringLiteral("Consumidor: Não identificado"), mais, E);
    } else {
        desenha(x, QStringLiteral("Consumidor: "), mais, E);
        // A name that matches "Consumidor" is the generic buyer and is completed with " final";
        // other names are printed as they are.
        if (!d.nom_not.isEmpty())
            desenha(x, ContemTexto(QStringLiteral("Consumidor"), d.nom_not) ? d.nom_not + QStringLiteral(" final") : d.nom_not, mais, E);
        desenha(x, QStringLiteral("Cnpj/Cpf: ") + d.cnpj_not, mais, E);
    }
    f.LinhaSpooler += 5;
    desenha(x, QStringLiteral("Número: ") + d.numeroImpresso() + QStringLiteral("  Série: ") + d.serieImpressa(), mais, E);
    desenha(x, QStringLiteral("Emissão: ") + d.Dat_emi_not + QLatin1Char(' ') + d.hora, mais, E);
    f.LinhaSpooler += 5;
    desenha(x, QStringLiteral("Prot. de autorização: "), mais, E);
    if (!d.contingencia) {
        desenha(x, d.protocolo, mais, E);
        desenha(x, QStringLiteral("Data: ") + d.recepcao, mais, E);
    }
    f.LinhaSpooler += 5;
    f.fonte(7);
    // The notice is split in three because the column to the right of the code is narrow.
    if (d.homologacao()) {
        desenha(x, QStringLiteral("EMITIDA EM AMBIENTE DE"), mais, E);
        desenha(x, QStringLiteral("HOMOLOGAÇÃO"), mais, E);
        desenha(x, QStringLiteral("SEM VALOR FISCAL"), mais, E);
    }
    if (d.contingencia) desenha(x, QStringLiteral("EMITIDA EM CONTINGÊNCIA"), mais, E);
    f.fonte(8);
    // The texts may end above the bottom of the code, so the line is first brought to at least yq
    // + 305 and then raised by 20. The rule then falls no higher than yq + 285, below the dark
    // modules, which end near yq + 274 for a code of 58 modules drawn at 300.
    if (f.LinhaSpooler < yq + 305) f.LinhaSpooler = yq + 305;
    f.LinhaSpooler -= 20;
    desenha(5, QString(65, QLatin1Char('_')), mais, E);
    const bool impressa = enviaPagina();
    // The file is removed only after the page has gone out, and whether or not that worked, so no
    // temporary picture stays behind.
    apagaQr();
    if (impressa) Dar_update_de_impressao();
}

// ---- the item check, the drawer and the extra documents ----

void TfrmPrintNFC_E::Testar_campo_dos_itens(const QString& cstIcms, const QString& cstPisCofins, const QString& cfop,
                                            const QString& ncm, const QString& unidade, const QString& servico,
                                            const QString& cest, double aliquotaIcms, double aliquotaPis,
                                            double aliquotaCofins, QString& problemas)
{
    Q_UNUSED(cest); // not examined
    problemas = vk::nfce::problemasDoItem(cstIcms, cstPisCofins, cfop, ncm, unidade, servico, aliquotaIcms, aliquotaPis,
                                          aliquotaCofins);
}

int TfrmPrintNFC_E::Imprimir_comandos_NFC_E(const QString& comando, const QString& porta, const QString& marca)
{
    // Handles the drawer command alone; any other command still changes the current make and
    // returns 1. The result is 1 on every path, so it tells nothing about whether the drawer was
    // reached.
    MarcaImpressao = marca;
    if (comando.toLower() != QLatin1String("gav")) return 1;
    if (marcaDoTexto(marca) != MarcaNfce::Spooler) {
        if (Open_nfce(porta)) {
            Print_Line_nfce(QString(), QStringLiteral("gav"), QString());
            Fecha_nfce();
        }
        return 1;
    }
    // An unknown printer has already been reported by Open_nfce, and no page is begun.
    if (!Open_nfce(porta)) return 1;
    // The page printer's driver opens the drawer when a page goes out: a small page is printed.
    m_front.comecaPagina();
    auto& f = folha();
    f.fonte(8);
    f.LinhaSpooler = 5;
    for (const QString& l : {QStringLiteral("... Gaveta ..."), QStringLiteral("..."), QStringLiteral("..."), QStringLiteral("...")}) {
        f.texto(5, f.LinhaSpooler, l);
        f.avanca();
    }
    enviaPagina();
    Fecha_nfce();
    return 1;
}

bool TfrmPrintNFC_E::Imprimir_Documento_Extra(const QString& marca, const QString& impressora, const QString& comando,
                                              const QStringList& valores)
{
    const QString c = comando.toUpper();
    // Converts a position or size and throws ConversionError for a text that is not an integer,
    // which ends the operation at that point.
    const auto inteiro = [](const QString& t) {
        bool ok = false;
        const int v = t.trimmed().toInt(&ok);
        if (!ok) throw vk::core::ConversionError(("'" + t + "' is not a valid integer value").toStdString());
        return v;
    };
    // The marca parameter only picks this branch; the driver used is that of the current make,
    // which this branch does not set or open. "ABRIR" therefore does nothing here. The method
    // returns false on every path, for page printers as well.
    if (marcaDoTexto(marca) != MarcaNfce::Spooler) {
        // The NFC-e printer the last NFC-e operation opened.
        if (c == QLatin1String("PRINT")) {
            // Values come in groups of four: position, text, command and alignment. A line printer
            // uses just the text and the alignment, and an incomplete last group is ignored.
            for (int i = 0; i + 3 < valores.size(); i += 4) Print_Line_nfce(valores.at(i + 1), QStringLiteral("n"), valores.at(i + 3));
        } else if (c == QLatin1String("FECHAR")) {
            Print_Line_nfce(QString(), QStringLiteral("gav"), QString());
            Print_Line_nfce(QString(), QStringLiteral("gui"), QString());
            Fecha_nfce();
        }
        return false;
    }
    auto& f = folha();
    if (c == QLatin1String("ABRIR")) {
        // Set before opening so that Open_nfce searches for the printer by name instead of
        // starting a maker's driver.
        MarcaImpressao = textoDaMarca(MarcaNfce::Spooler);
        // An unknown printer is told and the document is not begun on whichever printer is
        // current: the steps that follow print nothing.
        if (!Open_nfce(impressora)) return false;
        m_front.comecaPagina();
        f.pena(2);
        f.fonte(8);
        f.LinhaSpooler = 10;
        DocumentoAberto = true;
    } else if (c == QLatin1String("FECHAR")) {
        // The flag keeps a close without a successful open from sending a page; it is cleared in
        // either case.
        if (DocumentoAberto) {
            desenha(5, QString(65, QLatin1Char('_')), QStringLiteral("+"), QStringLiteral("E"), 25);
            enviaPagina();
        }
        DocumentoAberto = false;
    } else if (c == QLatin1String("CANCELA")) {
        // Ends the sheet directly, without the closing rule and without enviaPagina.
        if (DocumentoAberto) f.termina();
        DocumentoAberto = false;
    } else if (c == QLatin1String("PRINT")) {
        if (!DocumentoAberto) return false;
        for (int i = 0; i + 3 < valores.size(); i += 4) {
            // The leading zero turns an empty position into 0 and leaves "12" as 12; a negative
            // one becomes "0-5" and is refused by the conversion.
            const int x = inteiro(QStringLiteral("0") + valores.at(i));
            // The receipt's drawing: a font, a line that advances or is ruled, or a text that
            // keeps the line.
            QString cmd = valores.at(i + 2);
            // Commands other than the three known ones fall back to "=", so an unexpected value
            // draws its text without moving the line.
            if (cmd != QLatin1String("FONTE") && cmd != QLatin1String("+") && cmd != QLatin1String("L")) cmd = QStringLiteral("=");
            desenha(x, valores.at(i + 1), cmd, valores.at(i + 3), 25);
        }
    } else if (c == QLatin1String("FONTE")) {
        // The size is required, since an empty value is not an integer and throws; a missing style
        // means a normal font.
        f.fonte(inteiro(valores.value(0)), valores.value(1).toUpper() == QLatin1String("NEGRITO"));
    } else if (c == QLatin1String("IMAGEM")) {
        const QString local = vk::os::localPath(valores.value(1));
        if (QFile::exists(local)) f.imagem(QRect(5, f.LinhaSpooler, 560, 160), QImageReader(local).read());
        // The line moves down by the picture's height even when the file is missing, so the texts
        // that follow keep their places.
        f.LinhaSpooler += 160;
    }
    return false;
}

void TfrmPrintNFC_E::Setup_de_impressora(QString& impressora)
{
    // The printer object only carries the choice into and out of the dialog; nothing is printed
    // with it. The current index is checked first because it may lie outside the list.
    QPrinter printer;
    if (m_front.impressoraAtual >= 0 && m_front.impressoraAtual < m_front.CBImpressoras.size())
        printer.setPrinterName(m_front.CBImpressoras.at(m_front.impressoraAtual));
    QPrintDialog dialogo(&printer, this);
    dialogo.setObjectName(QStringLiteral("PrintDialog"));
    if (vk::ui::execModal(dialogo) == QDialog::Accepted) {
        const int i = int(m_front.CBImpressoras.indexOf(printer.printerName()));
        // A printer that is not in the front end's list is ignored and the previous selection
        // stays, which keeps the index and the combo box in agreement.
        if (i >= 0) {
            m_front.impressoraAtual = i;
            CBImpressoras->setCurrentIndex(i);
        }
    }
    // Filled in on cancel too, with the printer that was already selected.
    impressora = CBImpressoras->currentText();
}
