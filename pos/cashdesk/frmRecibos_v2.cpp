/*
 * Prints a receipt or a debt declaration in the layout that the edtMod_ReciboCaixa setting
 * selects. The caller fills the fields and codes and calls btnImprimirClick or
 * btnPrintDeclaracaoClick; both first run preparaImpressao, which loads the copies, the port and
 * the payer's address lines, and then pick a layout method. The layouts write numbered lines to
 * the shared frmRdp, markup to the receipt-printer driver, plain text to LibFiscal or a drawn page
 * to a preview. Both entry points zero the codes at the end, so these must be set again before
 * each print.
 */
#include "frmRecibos_v2.h"

#include <base/ValorPorExtenso.h>

#include <base/frmfuncvkq.h>
#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/ImpressorasPorComputador.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <devices/drivers/LibNaoFiscalDR700.h>
#include <devices/drivers/frmPrint.h>
#include <devices/frontend/Espera.h>
#include <devices/frontend/LibFiscal.h>
#include <platform/os/Drives.h>
#include <platform/report/PreviewWindow.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/RadioGroup.h>

#include <QDateEdit>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTime>

namespace {

// The amount in words followed by " *" marks, cut into the receipt's two pieces.
QPair<QString, QString> porExtenso(const vk::Decimal& valor, int estrelas, int corte1, int corte2)
{
    // corte2 is a position in the text, not a length: cuts of 60 and 135 give pieces of up to 60
    // and 75 characters, and whatever lies beyond corte2 is dropped. Each mark takes two
    // characters, so an amount of 50 characters with 75 marks makes 200 and fills both pieces.
    const QString t = ValorPorExtenso(valor) + QStringLiteral(" *").repeated(estrelas);
    return {t.left(corte1), t.mid(corte1, corte2 - corte1)};
}

QString ajusta(const QString& t, int n)
{
    // Gives exactly n characters, padding or cutting: with n = 5, "ABC" becomes "ABC  " and
    // "ABCDEFG" becomes "ABCDE".
    return (t + QString(n, QLatin1Char(' '))).left(n);
}

// A column of the current company's row, trimmed; empty without one.
QString empresa(const Contexto& ctx, const char* coluna)
{
    // A missing module, a closed or empty table and an unknown column all end in empty text, so
    // the layouts can ask for a column without checking first.
    if (!ctx.gerencia || !ctx.gerencia->tblEmpresa.Active() || ctx.gerencia->tblEmpresa.IsEmpty())
        return {};
    const vk::db::Field f = ctx.gerencia->tblEmpresa.FindField(QLatin1String(coluna));
    return f.valid() ? f.AsString().trimmed() : QString();
}

QString dataPorExtenso(const QDate& d)
{
    // The leading space belongs to the result: localEData appends this text directly after its
    // comma.
    return QStringLiteral(" %1 de %2 de %3.").arg(d.day()).arg(NomeDoMes(d.month())).arg(d.year());
}

QString moeda(const vk::Decimal& v)
{
    return QStringLiteral("R$ ") + JanelaCaixa::textoValor(v);
}

QString brancos(int n)
{
    return QString(n, QLatin1Char(' '));
}

QString agora()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm"));
}

// The blank lines fed at the end of a narrow receipt (Linha_Eject_CNF).
int linhasDeAvanco(const Contexto& ctx)
{
    // The "0" in front makes an empty setting read as 0, while "6" becomes "06" and still reads as
    // 6. Text that is not a number also gives 0, because toInt returns 0 on failure; "-3" ends
    // there too, as "0-3". Each caller decides what 0 means.
    return (QStringLiteral("0") + ctx.configuracao().Busca_Valor_Referencia(QStringLiteral("Linha_Eject_CNF")).trimmed()).toInt();
}

// The driver where receipts compose their markup; null when the program has none installed.
TLibNaoFiscalDR700* driverMarcacao()
{
    // dynamic_cast answers null both for a null driver and for one of another class, so callers
    // need a single test.
    return LibFiscal ? dynamic_cast<TLibNaoFiscalDR700*>(LibFiscal->driverCriado(vk::dispositivos::FormaDriver::NaoFiscalDR700))
                     : nullptr;
}

const QString kSemModelo = QString::fromUtf8("Modelo de impressora não configurado");

// Lines of the receipt markup: position or size, text, command, alignment.
struct Marcacao {
    // The list is flat, with four strings for each line of the receipt. Lines should be added
    // through the call operator, since one string too few or too many would shift all the groups
    // after it.
    QStringList v;
    void operator()(const char* pos, const QString& texto, const char* cmd, const char* alinhamento)
    {
        v << QLatin1String(pos) << texto << QLatin1String(cmd) << QLatin1String(alinhamento);
    }
};

} // namespace

TfrmRecibos_v2::TfrmRecibos_v2(const Contexto& ctx, QWidget* parent)
    : JanelaCaixa(QStringLiteral("frmRecibos_v2"), QStringLiteral("Recibos"), parent), m_ctx(ctx)
{
    resize(600, 300);
    auto campo = [this](const QString& rotulo, int y, const char* nome) {
        auto* l = new QLabel(rotulo, corpo);
        l->setGeometry(20, y, 100, 22);
        auto* e = new QLineEdit(corpo);
        e->setObjectName(QLatin1String(nome));
        e->setGeometry(120, y, 440, 24);
        return e;
    };
    edtCliente = campo(QStringLiteral("Cliente"), 10, "edtCliente");
    edtValor = campo(QStringLiteral("Valor"), 40, "edtValor");
    edtData = new QDateEdit(QDate::currentDate(), corpo);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtData->setGeometry(120, 70, 120, 24);
    edtH1 = campo(QStringLiteral("Historico"), 100, "edtH1");
    edtH2 = campo(QString(), 130, "edtH2");
    edtCxa = new vk::ui::RadioGroup(QString(), corpo);
    edtCxa->setObjectName(QStringLiteral("edtCxa"));
    edtCxa->setItens({{QStringLiteral("Pagamento"), QStringLiteral("0")}, {QStringLiteral("Recebimento"), QStringLiteral("1")}}, 2);
    edtCxa->setGeometry(120, 160, 300, 50);
    // Index 1 makes the client the payer and the company the signer; index 0 swaps them. A caller
    // that leaves the group alone, as the manual entry form does, prints with index 1.
    edtCxa->setCurrentIndex(1);
}

int TfrmRecibos_v2::modelo() const
{
    // Only the first two characters count, so text after a two-digit number does no harm: "06 xyz"
    // is read as "006", which is 6. An empty setting gives 0, which matches no layout.
    return (QStringLiteral("0") + m_ctx.configuracao().Busca_Valor_Referencia(QStringLiteral("edtMod_ReciboCaixa")).left(2)).toInt();
}

void TfrmRecibos_v2::preparaImpressao()
{
    ConfigGeralStore& cfg = m_ctx.configuracao();
    // The number of copies has to be read again for each print, because some layouts count
    // NumeroVias down to zero while printing. An empty setting gives 0 copies.
    NumeroVias = (QStringLiteral("0") + cfg.Busca_Valor_Referencia(QStringLiteral("edtViasRecibo")).trimmed()).toInt();
    // An empty output setting stands for COM1. The text "config do pc", in any letter case, brings
    // in the list kept for the individual computers, which goes to saidaImpressao together with
    // this computer's name.
    QString saida = cfg.Busca_Valor_Referencia(QStringLiteral("edtPrtCrnSpooler")).trimmed();
    if (saida.isEmpty())
        saida = QStringLiteral("COM1");
    const QString lista = saida.compare(QLatin1String("config do pc"), Qt::CaseInsensitive) == 0
                              ? cfg.Busca_Valor_ReferenciaMemo(QStringLiteral("m_imp_pcs_Rec_Carne"))
                              : QString();
    // Only the part before the first "^" is kept as the port: "LPT1^abc" becomes "LPT1", and a
    // text without that mark passes whole.
    m_porta = vk::config::saidaImpressao(saida, lista, NomeDoComputador()).section(QLatin1Char('^'), 0, 0);

    // Cleared first, since neither lookup runs for a payer without a code and the lines of an
    // earlier print would otherwise remain.
    m_linhaFone.clear();
    m_linhaEndereco.clear();
    m_linhaCidade.clear();
    // Fills the three lines from either register, whose columns differ only in name. A row that
    // was not found arrives as an empty map and still leaves the labels and separators, such as
    // "Fone: ", so a non-empty m_linhaFone shows that a lookup was made, not that it found
    // someone.
    const auto linhas = [this](const QVariantMap& c, const char* fone, const char* end, const char* bai, const char* cid, const char* uf) {
        const auto v = [&](const char* k) { return c.value(QLatin1String(k)).toString().trimmed(); };
        m_linhaFone = QStringLiteral("Fone: ") + v(fone);
        m_linhaEndereco = v(end) + QLatin1Char(' ') + v(bai);
        m_linhaCidade = v(cid) + QStringLiteral(" / ") + v(uf);
    };
    // Only customers marked active supply address lines here.
    if (CodigoCliente > 0 && m_ctx.receber)
        linhas(m_ctx.receber->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c AND ATIVO = 'A'"),
                                            {{QStringLiteral("c"), CodigoCliente}}),
               "FONE1", "ENDERECO", "BAIRRO", "CIDADE", "UF");
    // This lookup runs second, so its lines replace the customer's when both codes are above zero.
    if (CodigoCadastro > 0)
        linhas(m_ctx.modAplicativo().primeiraLinha(QStringLiteral("CAD_CONTAS_PAGAR"), QStringLiteral("COD_CAD = :c"),
                                                   {{QStringLiteral("c"), CodigoCadastro}}),
               "FONE1_CAD", "END_CAD", "BAI_CAD", "CID_CAD", "UF_CAD");
}

void TfrmRecibos_v2::btnImprimirClick()
{
    preparaImpressao();
    // The comparison ignores letter case. It matters only to the receipt-printer models 3 and 6:
    // an LPT port gets numbered text lines, any other output gets the driver's markup.
    const bool lpt = m_porta.toLower().startsWith(QLatin1String("lpt"));
    switch (modelo()) {
    case 1:
    case 5: ModeloRDPrint1(80); break;
    case 2: ModeloRDPrint1(135); break;
    case 3: // the settings list has no 3: a stored 3 is the receipt-printer model
    case 6:
        if (lpt)
            ModeloRDPrint3(3);
        else
            ModeloRDPrint4();
        break;
    case 4: ModeloRDPrint3(4); break;
    case 7: ModeloRDPrint7(); break;
    case 8: ModeloRDPrint8(); break;
    default: break; // a model this program does not print: nothing, as an empty setting
    }
    // The codes serve one print. Left in place, they would put this payer's address under the name
    // of the next one.
    CodigoCliente = 0;
    CodigoCadastro = 0;
}

void TfrmRecibos_v2::btnPrintDeclaracaoClick()
{
    preparaImpressao();
    // Declarations have just two layouts: page text for models 1 and 5, and markup for models 3
    // and 6 when the port is not an LPT one. The remaining cases show a message if dialogs are
    // available, whereas btnImprimirClick stays silent for a model it does not know.
    const int m = modelo();
    if (m == 1 || m == 5)
        ModeloRDPrint_Declaracao1();
    else if ((m == 3 || m == 6) && !m_porta.toLower().startsWith(QLatin1String("lpt")))
        ModeloRDPrint_Declaracao4();
    else if (m_ctx.dialogosEmUso())
        m_ctx.dialogosEmUso()->Confirma(kSemModelo, QStringLiteral("Mensagem"), 3);
    CodigoCliente = 0;
    CodigoCadastro = 0;
}

QString TfrmRecibos_v2::localEData() const
{
    return empresa(m_ctx, "CIDADEUF") + QLatin1Char(',') + dataPorExtenso(edtData->date());
}

void TfrmRecibos_v2::cabecalhoTexto(bool largo)
{
    TfrmRdp& r = *frmRdp;
    const auto e = [this](const char* k) { return empresa(m_ctx, k); };
    r.RDPLinha(4, 10, false, QStringLiteral("E"), QStringLiteral(" Empresa:  ") + e("NOME"));
    r.RDPLinha(5, 10, false, QStringLiteral("E"), QString::fromUtf8("Endereço:  ") + e("ENDERECO"));
    r.RDPLinha(6, 21, false, QStringLiteral("E"), e("CIDADEUF"));
    r.RDPLinha(7, 10, false, QStringLiteral("E"), QStringLiteral("   CNPJ:   ") + e("CNPJ"));
    r.RDPLinha(7, 45, false, QStringLiteral("E"), QStringLiteral("IE:   ") + e("IE"));
    const QString hora = QStringLiteral("Hora: ") + agora();
    r.RDPLinha(7, largo ? 75 : 69, false, largo ? QStringLiteral("D") : QStringLiteral("E"), hora);
    r.RDPLinha(9, 1, false, QStringLiteral("E"), QString(largo ? 75 : 80, QLatin1Char('-')));
}

// The page-text receipt, for 80 or 135 columns. Lines up to 12 have fixed places; from there l
// holds the next free line, so an optional block pushes the rest down instead of being
// overwritten.
void TfrmRecibos_v2::ModeloRDPrint1(int largura)
{
    TfrmRdp& r = *frmRdp;
    const auto e = [this](const char* k) { return empresa(m_ctx, k); };
    const bool recebimento = edtCxa->currentIndex() == 1;
    const vk::Decimal valor = valorDigitado(edtValor).value_or(vk::Decimal());
    // This local text hides the helper of the same name, which is why the calls below are written
    // ::moeda.
    const QString moeda = ::moeda(valor);
    const bool largo = largura == 135;
    r.RDPAbrir(true, 6, largura, 1, 33, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    r.RDPCabecalho_sem_Nome(QString());
    cabecalhoTexto(largo);
    if (ReciboCaixa)
        r.RDPLinha(10, largo ? 27 : 30, false, QStringLiteral("E"), QStringLiteral("R E C I B O  DE  C A I X A"));
    else
        r.RDPLinha(10, largo ? 39 : 36, false, QStringLiteral("E"), QStringLiteral("R E C I B O"));
    r.RDPLinha(11, largo ? 27 : 30, false, QStringLiteral("E"), QString(largo ? 26 : 27, QLatin1Char('-')));
    r.RDPLinha(12, 75, false, QStringLiteral("D"), moeda);
    int l = 13;
    if (ValorCreditos > vk::Decimal()) {
        r.RDPLinha(l++, 75, false, QStringLiteral("D"), QString::fromUtf8("Valor de créditos (-): ") + ::moeda(ValorCreditos));
        r.RDPLinha(l++, 75, false, QStringLiteral("D"), QStringLiteral("Valor pago (=): ") + ::moeda(valor - ValorCreditos));
        ++l;
    }
    if (!ReciboCaixa) {
        r.RDPLinha(l++, 10, false, QStringLiteral("E"),
                   QStringLiteral("Recebi(emos) de ") + (recebimento ? edtCliente->text() : e("NOME")));
        // The address belongs to the client, so it prints only when the client is the payer; on a
        // payment the line above names the company.
        if (recebimento && (CodigoCliente > 0 || CodigoCadastro > 0) && !m_linhaFone.isEmpty()) {
            for (const QString& t : {m_linhaFone, m_linhaEndereco, m_linhaCidade})
                r.RDPLinha(l++, 10, false, QStringLiteral("E"), t);
        }
    }
    // Even the smaller count of 75 marks makes 150 characters, more than the cut at 135, so p1 is
    // always 60 characters and p2 always 75.
    const auto [p1, p2] = porExtenso(valor, largo ? 75 : 80, 60, 135);
    r.RDPLinha(l++, 5, false, QStringLiteral("E"), ReciboCaixa ? p1 : QStringLiteral("a quantia de ") + p1);
    r.RDPLinha(l++, 5, false, QStringLiteral("E"), p2);
    if (!ReciboCaixa) {
        r.RDPLinha(l++, 5, false, QStringLiteral("E"), QStringLiteral("proveniente ao pagamento de, ") + ajusta(edtH1->text(), 43));
        const QString h2 = edtH2->text();
        // The label on the line above starts at column 5 and has 29 characters, so column 34 puts
        // a short second line right under the first. A longer one starts at column 5, where up to
        // 75 characters are kept.
        if (h2.size() <= 43)
            r.RDPLinha(l++, 34, false, QStringLiteral("E"), ajusta(h2, 43));
        else
            r.RDPLinha(l++, 5, false, QStringLiteral("E"), ajusta(h2, 75));
        r.RDPLinha(l++, 5, false, QStringLiteral("E"), ajusta(TextoAdicional, 75));
        // The additional text takes its line even when it is empty, as 75 spaces; the date then
        // moves one line further down than it does after a filled one.
        l += TextoAdicional.isEmpty() ? 2 : 1;
    } else {
        // The cash wording has a single history, cut into pieces of 70 or 80 characters. The
        // 80-column form always takes the second line, even an empty one; the wide form takes it
        // only when the text is longer than 70.
        const int pedaco = largo ? 70 : 80;
        r.RDPLinha(l++, 5, false, QStringLiteral("E"), edtH1->text().left(pedaco));
        if (!largo || edtH1->text().size() > pedaco)
            r.RDPLinha(l++, 5, false, QStringLiteral("E"), edtH1->text().mid(pedaco, pedaco));
    }
    r.RDPLinha(l, largo ? 60 : 65, false, QStringLiteral("D"), localEData());
    l += 2;
    r.RDPLinha(l++, 10, false, QStringLiteral("E"), QString(60, QLatin1Char('-')));
    // Whoever received the money signs: the company on a receipt, the client on a payment.
    r.RDPLinha(l, 10, false, QStringLiteral("E"), recebimento ? e("NOME") : edtCliente->text());
    r.RDPFechar();
}

// The narrow receipt in numbered lines. Mode 4 makes one copy and finishes through RDPFechar; mode
// 3 sends each copy to m_porta with its own paper cut.
void TfrmRecibos_v2::ModeloRDPrint3(int modo)
{
    TfrmRdp& r = *frmRdp;
    const auto e = [this](const char* k) { return empresa(m_ctx, k); };
    const bool recebimento = edtCxa->currentIndex() == 1;
    const vk::Decimal valor = valorDigitado(edtValor).value_or(vk::Decimal());
    // A feed of zero, which is also what an empty or unreadable setting gives, becomes 4 lines
    // here. The markup layouts take the same zero literally and feed nothing.
    int avanco = linhasDeAvanco(m_ctx);
    if (avanco <= 0)
        avanco = 4;
    const QString traco(40, QLatin1Char('-'));
    // The roll prints one copy; the port takes the copies of the settings.
    for (int via = modo == 4 ? 1 : NumeroVias; via > 0; --via) {
        // Each copy opens and writes its page from the start. The copies are counted in the local
        // via, so NumeroVias keeps its value in this layout.
        r.RDPAbrir(modo == 4, 6, modo == 4 ? 55 : 40, 1, 33, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        if (modo == 3)
            r.RDPLinha(4, 1, false, QStringLiteral("E"), QString::fromLatin1(TfrmPrint::Compactacao(3)));
        int l = 5;
        r.RDPLinha(l++, 1, false, QStringLiteral("E"), traco);
        for (const char* k : {"NOME", "ENDERECO", "CIDADEUF"})
            r.RDPLinha(l++, 3, false, QStringLiteral("E"), e(k));
        r.RDPLinha(l++, 3, false, QStringLiteral("E"), e("CNPJ") + QLatin1Char(' ') + e("IE") + QStringLiteral("  ") + agora());
        ++l;
        r.RDPLinha(l++, 1, false, QStringLiteral("E"), traco);
        if (ReciboCaixa)
            r.RDPLinha(l++, 6, false, QStringLiteral("E"), QStringLiteral("R E C I B O  DE  C A I X A"));
        else
            r.RDPLinha(l++, 15, false, QStringLiteral("E"), QStringLiteral("R E C I B O"));
        r.RDPLinha(l++, 1, false, QStringLiteral("E"), traco);
        r.RDPLinha(l++, 40, false, QStringLiteral("D"), moeda(valor));
        // Same sums as in ModeloRDPrint1: the credits, then the amount less the credits, then a
        // blank line that exists only when this block prints.
        if (ValorCreditos > vk::Decimal()) {
            r.RDPLinha(l++, 40, false, QStringLiteral("D"), QString::fromUtf8("Valor de créditos (-): ") + moeda(ValorCreditos));
            r.RDPLinha(l++, 40, false, QStringLiteral("D"), QStringLiteral("Valor pago (=): ") + moeda(valor - ValorCreditos));
            ++l;
        }
        if (!ReciboCaixa) {
            r.RDPLinha(l++, 10, false, QStringLiteral("E"), QStringLiteral("Recebi(emos) de ") + (recebimento ? edtCliente->text() : e("NOME")));
            if (recebimento && (CodigoCliente > 0 || CodigoCadastro > 0) && !m_linhaFone.isEmpty())
                for (const QString& t : {m_linhaFone, m_linhaEndereco, m_linhaCidade})
                    r.RDPLinha(l++, 1, false, QStringLiteral("E"), t);
            r.RDPLinha(l++, 1, false, QStringLiteral("E"), QStringLiteral("a quantia de "));
        }
        // 40 marks make at least 80 characters, more than the cut at 78, so both pieces always
        // fill 39 of the 40 columns.
        const auto [p1, p2] = porExtenso(valor, 40, 39, 78);
        r.RDPLinha(l++, 1, false, QStringLiteral("E"), p1);
        r.RDPLinha(l++, 1, false, QStringLiteral("E"), p2);
        if (!ReciboCaixa) {
            r.RDPLinha(l++, 1, false, QStringLiteral("E"), QStringLiteral("proveniente ao pagamento de, "));
            r.RDPLinha(l++, 1, false, QStringLiteral("E"), ajusta(edtH1->text(), 40));
            r.RDPLinha(l++, 1, false, QStringLiteral("E"), ajusta(edtH2->text(), 40));
            if (!TextoAdicional.isEmpty())
                r.RDPLinha(l++, 1, false, QStringLiteral("E"), ajusta(TextoAdicional, 40));
            l += 2;
        } else {
            // Two pieces of 40 hold up to 80 characters. The manual entry form limits its history
            // to 60, so that text fits whole.
            r.RDPLinha(l++, 1, false, QStringLiteral("E"), edtH1->text().left(40));
            if (edtH1->text().size() > 40)
                r.RDPLinha(l++, 1, false, QStringLiteral("E"), edtH1->text().mid(40, 40));
        }
        r.RDPLinha(l, 1, false, QStringLiteral("E"), e("CIDADEUF") + QStringLiteral(", ") + edtData->date().toString(QStringLiteral("dd/MM/yyyy")));
        l += 2;
        r.RDPLinha(l++, 1, false, QStringLiteral("E"), traco);
        r.RDPLinha(l++, 10, false, QStringLiteral("E"), recebimento ? e("NOME") : edtCliente->text());
        // The feed comes after the signature and before the cut command, so that the cut falls
        // below the printed text. The lines hold spaces, and the "." closes the feed with a
        // visible character.
        for (int i = 0; i < avanco; ++i)
            r.RDPLinha(l++, 1, false, QStringLiteral("E"), brancos(10));
        r.RDPLinha(l++, 1, false, QStringLiteral("E"), QStringLiteral("."));
        if (modo == 3) {
            r.RDPLinha(l, 1, false, QStringLiteral("E"), QStringLiteral("\x1bm")); // the receipt printer's paper cut
            r.RDPPrintDos(m_porta, QString());
            // The wait follows each copy, before the next one is opened.
            vk::dispositivos::EsperaImpressora(2000);
        } else {
            r.RDPFechar();
        }
    }
}

// The answer, 10 for a print queue and 1 for the rest, is worked out once for each print and
// passed on to both the header and the sending, so that the two agree on the kind of output.
// Without LibFiscal or with a blank port no queue is looked for.
int TfrmRecibos_v2::tipoSaidaMarcacao() const
{
    // A port text naming one of the system's print queues prints there as a page.
    return LibFiscal && !m_porta.trimmed().isEmpty() && LibFiscal->Fiscal_SelecionaImpressora(m_porta) ? 10 : 1;
}

// Opens the markup text with the company's identification, so it has to run right after the
// driver's memo is cleared and before the body is added.
void TfrmRecibos_v2::cabecalhoMarcacao(TLibNaoFiscalDR700& dr, int tipo)
{
    const auto e = [this](const char* k) { return empresa(m_ctx, k); };
    Marcacao m;
    const QString logo = m_ctx.configuracao().Busca_Valor_Referencia(QStringLiteral("edtLogoNfce")).trimmed();
    // The logo takes the place of all four company lines, and only on a print queue with an
    // existing file; in any other case the lines are printed as text. The date and hour follow in
    // both cases.
    if (tipo == 10 && !logo.isEmpty() && QFileInfo::exists(vk::os::localPath(logo))) {
        m("01", logo, "I", "");
    } else {
        m("05", e("NOME"), "L", "C");
        m("05", e("ENDERECO") + QLatin1Char(' ') + e("BAIRRO"), "+", "C");
        m("05", e("CIDADEUF") + QStringLiteral(" - ") + e("CEP") + QStringLiteral("  ") + e("FONE1"), "+", "C");
        m("05", QStringLiteral("CNPJ: ") + e("CNPJ") + QStringLiteral("  IE: ") + e("IE"), "+", "C");
    }
    m("05", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  ") + agora(), "+", "E");
    dr.add_Memo_em_Spooler(m.v);
}

// Last step of the markup layouts: adds the feed, keeps the finished text and sends it once for
// each copy. The whole body must already be in the driver's memo, because the text is taken from
// there.
void TfrmRecibos_v2::imprimeMarcacao(TLibNaoFiscalDR700& dr, int tipo)
{
    int avanco = linhasDeAvanco(m_ctx);
    Marcacao fim;
    for (; avanco > 0; --avanco)
        fim("05", brancos(8), "+", "E");
    dr.add_Memo_em_Spooler(fim.v);
    // The finished text is set aside and put back into the driver before each send, so each copy
    // starts from the same lines whatever the previous send left in the memo.
    memotmpImpressao = dr.memoSpooler;
    while (NumeroVias > 0) {
        dr.memoSpooler = memotmpImpressao;
        // LibFiscal needs no test here: the driver passed in comes from driverMarcacao, which
        // gives null when LibFiscal is absent, and the callers return on null.
        LibFiscal->PrintMemo_em_Spooler_Serial(memotmpImpressao.join(QStringLiteral("\r\n")), m_porta, tipo);
        // Counting down the member leaves it at zero after the print; preparaImpressao loads it
        // again for the next one.
        --NumeroVias;
        vk::dispositivos::EsperaImpressora(500);
    }
}

// The receipt as markup for the receipt-printer driver. The paper follows the order of the calls:
// clear, header, body, then the feed and the copies in imprimeMarcacao.
void TfrmRecibos_v2::ModeloRDPrint4()
{
    TLibNaoFiscalDR700* dr = driverMarcacao();
    if (!dr || NumeroVias <= 0)
        return; // no receipt-printer driver in this program, or no copies: nothing printed
    const auto e = [this](const char* k) { return empresa(m_ctx, k); };
    const bool recebimento = edtCxa->currentIndex() == 1;
    const vk::Decimal valor = valorDigitado(edtValor).value_or(vk::Decimal());
    const int tipo = tipoSaidaMarcacao();
    // The memo belongs to the driver and outlives this method, so it is cleared before the header
    // is added; otherwise the lines of an earlier print could come out first.
    dr->add_Memo_em_Spooler({QStringLiteral("clear")});
    cabecalhoMarcacao(*dr, tipo);
    Marcacao m;
    m("05", QStringLiteral("R E C I B O   DE   C A I X A"), "+", "C");
    m("05", brancos(10), "+", "C");
    m("560", moeda(valor), "+", "D");
    if (ValorCreditos > vk::Decimal()) {
        m("560", QString::fromUtf8("Valor de créditos (-): ") + moeda(ValorCreditos), "+", "D");
        m("560", QStringLiteral("Valor pago (=): ") + moeda(valor - ValorCreditos), "+", "D");
        m("010", brancos(5), "+", "E");
    }
    if (!ReciboCaixa) {
        m("05", QStringLiteral("Recebi(emos) de ") + (recebimento ? edtCliente->text() : e("NOME")), "+", "E");
        if (recebimento && (CodigoCliente > 0 || CodigoCadastro > 0))
            for (const QString& t : {m_linhaFone, m_linhaEndereco, m_linhaCidade})
                m("50", t, "+", "E");
    }
    // The words "a quantia de " are put in front after the cut. They add 13 characters to the 39
    // of p1, so the first line has 52 and the second still 39.
    const auto [p1, p2] = porExtenso(valor, 40, 39, 78);
    m("05", ReciboCaixa ? p1 : QStringLiteral("a quantia de ") + p1, "+", "E");
    m("05", p2, "+", "E");
    m("05", brancos(9), "+", "E");
    const QString h1 = edtH1->text();
    m("05", h1.left(40), "+", "E");
    // The second piece exists only for a history longer than 40 characters, and it ends at the
    // 80th.
    if (h1.size() > 40)
        m("05", h1.mid(40, 40), "+", "E");
    // The second history line takes its blank line with it: when empty, neither prints. Only its
    // first 40 characters are used.
    if (!edtH2->text().isEmpty()) {
        m("05", brancos(8), "+", "E");
        m("05", edtH2->text().left(40), "+", "E");
    }
    if (!TextoAdicional.isEmpty()) {
        m("05", brancos(8), "+", "E");
        m("05", TextoAdicional, "+", "E");
    }
    m("05", brancos(8), "+", "E");
    m("05", localEData(), "+", "E");
    for (int i = 0; i < 3; ++i)
        m("05", brancos(8), "+", "E");
    m("05", recebimento ? e("NOME") : edtCliente->text(), "L", "E");
    // The body is gathered in m and handed over in one call, between the header and the feed.
    dr->add_Memo_em_Spooler(m.v);
    imprimeMarcacao(*dr, tipo);
}

// The receipt as a management report on the fiscal device. The text is built once as plain lines
// and printed in full for each copy, with the port opened before and closed after all of them.
void TfrmRecibos_v2::ModeloRDPrint7()
{
    if (!LibFiscal)
        return;
    const auto e = [this](const char* k) { return empresa(m_ctx, k); };
    const bool recebimento = edtCxa->currentIndex() == 1;
    const vk::Decimal valor = valorDigitado(edtValor).value_or(vk::Decimal());
    LibFiscal->Fiscal_InitComm(vk::dispositivos::colunaDaEstacao(m_ctx, QStringLiteral("PORTA_COM")), 0);
    QStringList t;
    // Plain text has no alignment commands here, so leading spaces place the title and the amount.
    t << QStringLiteral("     R E C I B O   DE   C A I X A") << brancos(30) << brancos(32) + moeda(valor);
    // The seven spaces before "Valor pago" bring that label to 23 characters, the length of the
    // credits label, so both amounts start in the same column.
    if (ValorCreditos > vk::Decimal())
        t << brancos(10) + QString::fromUtf8("Valor de créditos (-): ") + moeda(ValorCreditos)
          << brancos(10) + QStringLiteral("       Valor pago (=): ") + moeda(valor - ValorCreditos) << brancos(10);
    if (!ReciboCaixa) {
        t << QStringLiteral("Recebi(emos) de ") + (recebimento ? edtCliente->text() : e("NOME"));
        if (recebimento && (CodigoCliente > 0 || CodigoCadastro > 0))
            t << m_linhaFone << m_linhaEndereco << m_linhaCidade;
    }
    const auto [p1, p2] = porExtenso(valor, 40, 39, 78);
    t << (ReciboCaixa ? p1 : QStringLiteral("a quantia de ") + p1) << p2;
    const QString h1 = edtH1->text();
    t << brancos(30) << h1.left(40);
    if (h1.size() > 40)
        t << h1.mid(40, 40);
    if (!edtH2->text().isEmpty())
        t << brancos(30) << edtH2->text().left(40);
    if (!TextoAdicional.isEmpty())
        t << TextoAdicional;
    t << brancos(30) << localEData() << brancos(30) << (recebimento ? e("NOME") : edtCliente->text());
    // Kept in the same member where the markup layouts leave their finished text.
    memotmpImpressao = t;
    const QString texto = t.join(QStringLiteral("\r\n"));
    // Each copy is a report of its own, opened, filled and closed. The count drops only after the
    // close, so when an opening is refused NumeroVias still holds the copies that were not
    // printed.
    while (NumeroVias > 0) {
        // A report the printer refuses to open ends the copies: the front end has said why.
        if (LibFiscal->Fiscal_AbreRelatorioGerencial() != 0)
            break;
        LibFiscal->Fiscal_RelatorioGerencial(texto, 8);
        LibFiscal->Fiscal_FechaRelatorioGerencial();
        --NumeroVias;
        vk::dispositivos::EsperaImpressora(500);
    }
    // Reached both after the last copy and after the break above, so the port opened at the start
    // is closed in either case. A return inside the loop would skip this.
    LibFiscal->Fiscal_EndComm();
}

// Draws the receipt as a page and shows it in a preview window instead of sending it to m_porta.
// NumeroVias plays no part in this layout.
void TfrmRecibos_v2::ModeloRDPrint8()
{
    const auto e = [this](const char* k) { return empresa(m_ctx, k); };
    const bool recebimento = edtCxa->currentIndex() == 1;
    const vk::Decimal valor = valorDigitado(edtValor).value_or(vk::Decimal());
    // The layout is drawn in pixels of 96 dpi inside margins of 10 mm.
    constexpr double px = 25.4 / 96.0;
    // One pixel is 25.4 / 96, about 0.2646 mm, and the margin is added after scaling: p(177, 3)
    // lies at about 56.8 mm across and 10.8 mm down.
    const auto p = [](double x, double y) { return QPointF(10 + x * px, 10 + y * px); };
    // The margin shifts only the corner; width and height are just scaled.
    const auto r = [](double x, double y, double w, double h) { return QRectF(10 + x * px, 10 + y * px, w * px, h * px); };
    // destaque turns on bold and italic together. A height of 13 pixels gives 9.75 points.
    const auto fonte = [](double altura, const char* familia = "Arial", bool destaque = false) {
        vk::report::FontSpec f;
        f.family = QLatin1String(familia);
        f.pointSize = altura * 0.75; // font heights are pixels of 96 dpi
        f.bold = f.italic = destaque;
        return f;
    };
    vk::report::Document d;
    d.title = QStringLiteral("Recibo");
    d.pageSizeMm = QSizeF(210, 150);
    d.marginsMm = QMarginsF(10, 10, 10, 10);
    d.addPage();
    d.addBox(r(8, 2, 695, 75));
    // The larger frame ends at pixel 703 across and 413 down, about 196 mm and 119 mm on a page of
    // 210 by 150, so it stays inside the margins. What is added to the body should keep within it.
    d.addBox(r(8, 80, 695, 333));
    // The path of the picture is stored in two settings that are joined with nothing between them,
    // so both halves are needed to find the file. An empty path, or a file that cannot be read as
    // an image, leaves the place blank.
    const QString imagem = m_ctx.configuracao().Busca_Valor_Referencia(QStringLiteral("edtImagemOS1"))
                           + m_ctx.configuracao().Busca_Valor_Referencia(QStringLiteral("edtImagemOS2"));
    if (!imagem.trimmed().isEmpty()) {
        const QImage figura(vk::os::localPath(imagem.trimmed()));
        if (!figura.isNull())
            d.addPicture(r(12, 4, 155, 70), figura);
    }
    const vk::report::FontSpec f9 = fonte(9, "Times New Roman");
    // Each column of the company's row is paired with the place where it is drawn; an absent or
    // empty column simply draws empty text.
    const std::pair<const char*, QPointF> empresaCampos[] = {
        {"NOME", p(177, 3)},   {"ENDERECO", p(177, 17)}, {"CIDADEUF", p(177, 32)}, {"FONE1", p(177, 47)}, {"CNPJ", p(177, 60)},
        {"FONE2", p(285, 47)}, {"IE", p(284, 62)},       {"CEP", p(414, 33)},      {"EMAIEL", p(413, 60)},
    };
    for (const auto& [campo, onde] : empresaCampos)
        d.addText(onde, e(campo), f9);
    const vk::report::FontSpec f11 = fonte(11);
    const vk::report::FontSpec f13 = fonte(13, "Arial", true);
    d.addText(p(596, 56), QStringLiteral("Hora: ") + agora(), f11);
    d.addText(p(355.5, 93), ReciboCaixa ? QStringLiteral("R E C I B O  DE  C A I X A") : QStringLiteral("R E C I B O"), f13,
              vk::report::Align::Center);
    d.addBox(r(505, 121, 173, 25));
    d.addText(p(511, 125), QStringLiteral("R$"), f13);
    // The currency sign is already drawn at the left of the box, so the bare number is used here
    // instead of moeda, aligned to the right.
    d.addTextBox(r(535, 125, 138, 20), textoValor(valor), f13, vk::report::Align::Right, true);
    d.addText(p(52, 147), QStringLiteral("Recebi (emos) de"), f11);
    d.addText(p(141, 154), QString(89, QLatin1Char('_')), f11);
    // The label and its underline are drawn for both kinds of receipt; with the cash wording the
    // line stays without a name.
    if (!ReciboCaixa)
        d.addText(p(144, 148), recebimento ? edtCliente->text() : e("NOME"), f11);
    const auto [q1, q2] = porExtenso(valor, 80, 60, 135);
    d.addText(p(28, 179), QStringLiteral("a quantia de"), f11);
    d.addText(p(92, 181), q1, f11);
    d.addText(p(92, 206), q2, f11);
    d.addText(p(28, 227), QStringLiteral("proveniente ao pagamento de"), f11);
    QStringList proveniente;
    // The cash wording spreads its one history over two rows of 80 characters; the other has a row
    // each for the two history lines and the additional text.
    if (ReciboCaixa)
        proveniente << edtH1->text().left(80) << edtH1->text().mid(80, 80);
    else
        proveniente << edtH1->text() << edtH2->text() << TextoAdicional;
    const double topos[] = {228, 247, 265};
    // Bounded by the list and by the three heights in topos: the cash wording fills only the first
    // two, and a fourth text would need a new height.
    for (int i = 0; i < proveniente.size() && i < 3; ++i)
        d.addTextBox(r(180, topos[i], 493, 18), proveniente.at(i), f11);
    d.addText(p(305, 307), localEData(), f11);
    d.addText(p(32, 339), QString(45, QLatin1Char('_')), f11);
    d.addText(p(33, 355), recebimento ? e("NOME") : edtCliente->text(), f11);
    // The document is stored in the member and the preview is built over that member, not over the
    // local d.
    m_pagina = d;
    vk::report::PreviewWindow janela(m_pagina, this);
    vk::ui::execModal(janela);
}

void TfrmRecibos_v2::ModeloRDPrint_Declaracao1()
{
    TfrmRdp& r = *frmRdp;
    const vk::Decimal valor = valorDigitado(edtValor).value_or(vk::Decimal());
    r.RDPAbrir(true, 6, 80, 1, 33, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    r.RDPCabecalho_sem_Nome(QString());
    cabecalhoTexto(false);
    r.RDPLinha(10, 30, false, QStringLiteral("E"), QStringLiteral("Declaracao de divida"));
    r.RDPLinha(11, 28, false, QStringLiteral("E"), QString(24, QLatin1Char('-')));
    r.RDPLinha(12, 75, false, QStringLiteral("D"), moeda(valor));
    r.RDPLinha(13, 10, false, QStringLiteral("E"), QString::fromUtf8("Declarado para os devidos fins, que reconheço a dívida"));
    r.RDPLinha(14, 5, false, QStringLiteral("E"), QStringLiteral("referente ao valor acima declarado."));
    const auto [p1, p2] = porExtenso(valor, 80, 60, 135);
    r.RDPLinha(15, 5, false, QStringLiteral("E"), p1);
    r.RDPLinha(16, 5, false, QStringLiteral("E"), p2);
    int l = 17;
    // The first history line always prints; the second only when typed.
    for (const QString& h : {edtH1->text(), edtH2->text()}) {
        // l is above 17 only once the first history line has been written, so this test means
        // "empty and not the first". ModeloRDPrint_Declaracao4 has no line counter and keeps a
        // flag for the same purpose.
        if (h.isEmpty() && l > 17)
            continue;
        // A history of 60 characters prints as 50 and 10; what goes beyond 100 is not printed.
        r.RDPLinha(l++, 10, false, QStringLiteral("E"), h.left(50));
        if (h.size() > 50)
            r.RDPLinha(l++, 10, false, QStringLiteral("E"), h.mid(50, 50));
    }
    if (!TextoAdicional.isEmpty())
        r.RDPLinha(l++, 10, false, QStringLiteral("E"), ajusta(TextoAdicional, 75));
    l += 2;
    r.RDPLinha(l++, 65, false, QStringLiteral("D"), localEData());
    l += 2;
    r.RDPLinha(l++, 10, false, QStringLiteral("E"), QString(60, QLatin1Char('-')));
    r.RDPLinha(l++, 10, false, QStringLiteral("E"), edtCliente->text()); // the debtor signs
    // Here the address stands under the signature and edtCxa is not consulted, because in a
    // declaration the client is the debtor in every case.
    if (CodigoCliente > 0 || CodigoCadastro > 0)
        for (const QString& t : {m_linhaFone, m_linhaEndereco, m_linhaCidade})
            r.RDPLinha(l++, 10, false, QStringLiteral("E"), t);
    r.RDPFechar();
}

// The same declaration as markup, built in the same order of calls as ModeloRDPrint4. With no
// driver or no copies it returns before touching the driver's memo.
void TfrmRecibos_v2::ModeloRDPrint_Declaracao4()
{
    TLibNaoFiscalDR700* dr = driverMarcacao();
    if (!dr || NumeroVias <= 0)
        return;
    const vk::Decimal valor = valorDigitado(edtValor).value_or(vk::Decimal());
    const int tipo = tipoSaidaMarcacao();
    dr->add_Memo_em_Spooler({QStringLiteral("clear")});
    cabecalhoMarcacao(*dr, tipo);
    Marcacao m;
    m("05", QString::fromUtf8("Declaração de dívida"), "+", "C");
    m("05", brancos(10), "+", "C");
    m("560", moeda(valor), "+", "D");
    m("05", QString::fromUtf8("Declarado para os devidos fins, que reconheço a dívida"), "+", "E");
    m("05", QStringLiteral("referente ao valor declarado."), "+", "E");
    // With 40 marks the text has at least 80 characters, so the first piece is always the full 59
    // while the second may hold as few as 21.
    const auto [p1, p2] = porExtenso(valor, 40, 59, 118);
    m("15", p1, "+", "E");
    m("15", p2, "+", "E");
    m("05", brancos(9), "+", "E");
    // The first history line always prints; the second only when typed.
    bool primeira = true;
    for (const QString& h : {edtH1->text(), edtH2->text()}) {
        if (h.isEmpty() && !primeira)
            continue;
        primeira = false;
        m("05", h.left(50), "+", "E");
        if (h.size() > 50)
            m("05", h.mid(50, 50), "+", "E");
    }
    if (!TextoAdicional.isEmpty())
        m("05", TextoAdicional, "+", "E");
    // These three blank lines leave room for the signature above the debtor's name.
    for (int i = 0; i < 3; ++i)
        m("05", brancos(8), "+", "E");
    m("05", edtCliente->text(), "L", "E");
    if (CodigoCliente > 0 || CodigoCadastro > 0)
        for (const QString& t : {m_linhaFone, m_linhaEndereco, m_linhaCidade})
            m("05", t, "+", "E");
    m("05", brancos(8), "+", "E");
    m("05", localEData(), "+", "E");
    m("05", brancos(8), "+", "E");
    dr->add_Memo_em_Spooler(m.v);
    // The date and its blank line are already in the memo at this point; only the feed is added
    // before the copies are sent.
    imprimeMarcacao(*dr, tipo);
}
