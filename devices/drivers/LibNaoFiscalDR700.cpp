/*
 * Prints a non-fiscal receipt as plain text sent to a port and, in parallel, as markup lines
 * gathered in memoSpooler. InitComm chooses the output: a port text found in the list of print
 * queues turns on ModoSpooler, otherwise the port is opened. In ModoSpooler escreve drops the port
 * bytes, and the markup is drawn in one go by imprimeNaFolha when the receipt is closed or
 * cancelled. With a port, the text goes out as each step runs. A sale goes through SayCabecalho,
 * SaleItem for each product and FechaDireto, sharing NumeroCupom, ContadorItens, memoSpooler and
 * the failure flag m_falhou.
 */
#include "devices/drivers/LibNaoFiscalDR700.h"

#include "devices/drivers/TextoCupom.h"
#include "devices/drivers/frmPrint.h"
#include "devices/frontend/Espera.h"
#include "devices/frontend/LibFiscal.h"

#include <base/frmfuncvkq.h>
#include <data/ImpressorasPorComputador.h>

#include <QDate>
#include <QFile>
#include <QTime>

using namespace vk::dispositivos;

namespace {
// Width in columns of the port text. The ruler, the centred lines and the company lines are built
// from it, while the item and payment lines use literal widths that must be adjusted by hand if
// this changes.
constexpr int kLargura = 46;
const QString kRegua = QString(kLargura, QLatin1Char('-'));

QString centro(const QString& t) { return CentralizaTexto(1, kLargura, t); }
// Markup lines are centred over 52 columns, not the 46 of the port text.
QString centroMarca(const QString& t) { return CentralizaTexto(1, 52, t); }
QString esq(const QString& t, int n) { return AjustaLargura(t, n, true); }
QString dir(const QString& t, int n) { return AjustaLargura(t, n, false); }
QString v2(const vk::Decimal& v) { return textoValor(v, 2); }
} // namespace

TLibNaoFiscalDR700::TLibNaoFiscalDR700(TLibFiscal& front) : m_front(front) {}

// Every port byte passes through here. The front end is warned only for the first failure of an
// operation, because m_falhou then stays set until a public operation clears it; a receipt of
// thirty lines on a dead port gives one warning, not thirty.
void TLibNaoFiscalDR700::escreve(const QByteArray& bytes)
{
    // On a page printer the port text is dropped without counting as a failure, so callers can
    // write both forms without testing the mode.
    if (ModoSpooler) return;
    QString erro;
    if (!PortaAberta) erro = QStringLiteral("Não foi possível abrir a porta selecionada.");
    else if (m_porta.write(bytes, &erro)) return;
    if (!m_falhou) m_front.avisa(erro);
    m_falhou = true;
}

void TLibNaoFiscalDR700::marca(const QString& pos, const QString& texto, const QString& cmd, const QString& alinhamento)
{
    memoSpooler << linhaMarcacao(pos, texto, cmd, alinhamento);
}

void TLibNaoFiscalDR700::add_Memo_em_Spooler(const QStringList& valores)
{
    // With "clear" first, the values after it are ignored.
    if (!valores.isEmpty() && valores.first().toLower() == QLatin1String("clear")) {
        memoSpooler.clear();
        return;
    }
    // An incomplete last group is left out: with six values the first four make one line and the
    // other two are dropped.
    for (qsizetype i = 0; i + 3 < valores.size(); i += 4)
        marca(valores.at(i), valores.at(i + 1), valores.at(i + 2), valores.at(i + 3));
}

// Answers 1 when the output is ready and 0 when it is not. The two header settings are read here,
// so a change to them takes effect at the next InitComm.
int TLibNaoFiscalDR700::InitComm(const QString& porta, const QString&)
{
    const Contexto& ctx = m_front.contexto();
    OcultarCabecalho = ajusteMarcado(ctx, QStringLiteral("chkOcultarcab"));
    DataHoraDigitada = ajusteMarcado(ctx, QStringLiteral("chkPermiteDigCupom"));
    memoSpooler.clear();
    ModoSpooler = false;
    // An empty port must skip the search, since every queue name contains the empty text and the
    // first queue would be chosen.
    if (!porta.trimmed().isEmpty())
        for (int i = 0; i < m_front.CBImpressoras.size(); ++i)
            if (m_front.CBImpressoras.at(i).contains(porta.trimmed(), Qt::CaseInsensitive)) {
                // The first queue whose name contains the port text, in any case, wins. The index
                // tells the front end which printer is current.
                m_front.impressoraAtual = i;
                ModoSpooler = true;
                break;
            }
    Porta = porta.trimmed();
    if (ModoSpooler) return 1;
    // Cleared before AbreTxt because opening already writes bytes, and a failure there has to
    // reach the answer below.
    m_falhou = false;
    // When the port is already open AbreTxt answers false, so the set-up bytes are not sent a
    // second time, yet InitComm still answers 1 because PortaAberta remains true.
    if (AbreTxt()) {
        PrintTxt(QString::fromLatin1(TfrmPrint::Compactacao(3)));
        PrintTxt(QString::fromLatin1(vk::config::comandoCompactacao(ajuste(ctx, QStringLiteral("edtCompactaNF")))));
    }
    return PortaAberta && !m_falhou ? 1 : 0;
}

void TLibNaoFiscalDR700::EndComm(const QString&)
{
    FechaTxt();
}

// False means either that the port was already open or that it could not be opened; PortaAberta
// tells the two apart. On a page printer there is nothing to open and the answer is true.
bool TLibNaoFiscalDR700::AbreTxt()
{
    if (ModoSpooler) return true;
    if (PortaAberta) return false;
    QString erro;
    // A device must exist; a print file is started anew.
    if (!m_porta.open(Porta, false, &erro)) {
        m_front.avisa(QStringLiteral("Não foi possível abrir a porta selecionada."));
        PortaAberta = false;
        return false;
    }
    // Must be set before the first write, as escreve treats a closed port as a failure.
    PortaAberta = true;
    escreve(QByteArray("\x1b\xe4x", 3));
    return true;
}

void TLibNaoFiscalDR700::FechaTxt()
{
    if (ModoSpooler) return;
    m_porta.close();
    PortaAberta = false;
}

void TLibNaoFiscalDR700::PrintTxt(const QString& texto)
{
    escreve(bytesImpressora(texto + QStringLiteral("\r\n")));
}

// Sends the text without adding a line end, for text that already carries its own.
void TLibNaoFiscalDR700::PrintTxt2(const QString& texto)
{
    escreve(bytesImpressora(texto));
}

// Feeds the port text and adds one empty markup line per step, so both forms keep the same
// spacing. Without an open port it does nothing. The answer is 0 in every case; a failed write is
// kept in m_falhou for the calling operation to report.
int TLibNaoFiscalDR700::AvancaLinha(int linhas)
{
    if (!PortaAberta) return 0;
    for (int i = 0; i < linhas; ++i) {
        PrintTxt(QLatin1Char('.') + Espacos(40));
        marca(QStringLiteral("5"), QString(), QStringLiteral("+"), QStringLiteral("E"));
    }
    PrintTxt(QStringLiteral("\x1bm"));
    return 0;
}

// Starts a receipt: empties the markup, settles the number and restarts the item count. Unlike the
// other operations it answers 1 for success and 0 for failure.
int TLibNaoFiscalDR700::SayCabecalho(const CabecalhoCupom& c)
{
    m_falhou = false;
    // Only hours and minutes are kept: "14:35:20" becomes "14:35".
    const QString hora = (c.hora.isEmpty() ? QTime::currentTime().toString(QStringLiteral("HH:mm")) : c.hora).left(5);
    const QString data = c.data.isEmpty() ? QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) : c.data;
    memoSpooler.clear();
    // A number given by the caller is used as it is; zero asks proximoCupom for the next one.
    // StatusECF and the cancellation line read it later from NumeroCupom.
    NumeroCupom = c.numero != 0 ? c.numero : proximoCupom(m_front.contexto());
    ContadorItens = 0;

    PrintTxt(QString::fromLatin1(TfrmPrint::Compactacao(3)));
    PrintTxt(kRegua);
    if (OcultarCabecalho) {
        marca(QStringLiteral("05"), QStringLiteral(" "), QStringLiteral("L"), QStringLiteral("E"));
    } else {
        const DadosEmpresa e = DadosEmpresa::atual(m_front.contexto());
        for (const QString& l : linhasEmpresa(e, kLargura, true)) PrintTxt(l);
        // A logo file that exists takes the place of the company text in the markup, while the
        // port text has the company lines in both cases. The additional logo is tried only without
        // a main logo, and then the company text follows it.
        const bool logo = !c.logo.isEmpty() && QFile::exists(c.logo);
        if (logo) {
            marca(QStringLiteral("01"), c.logo, QStringLiteral("I"), QString());
        } else {
            if (!c.logoAdicional.isEmpty() && QFile::exists(c.logoAdicional))
                marca(QStringLiteral("01"), c.logoAdicional, QStringLiteral("I"), QString());
            marca(QStringLiteral("05"), centroMarca(e.nome), QStringLiteral("L"), QStringLiteral("E"));
            marca(QStringLiteral("05"), centroMarca(e.endereco), QStringLiteral("+"), QStringLiteral("E"));
            marca(QStringLiteral("05"), centroMarca(e.cidadeUf + QStringLiteral("  ") + e.fone1), QStringLiteral("+"), QStringLiteral("E"));
            marca(QStringLiteral("05"), centroMarca(QStringLiteral("CNPJ: ") + e.cnpj + QStringLiteral("  IE: ") + e.ie),
                  QStringLiteral("+"), QStringLiteral("E"));
        }
    }
    // When the date and time may be typed in, the receipt number is left off this line.
    const QString linhaData = DataHoraDigitada ? data + QStringLiteral("  ") + hora
                                               : data + QStringLiteral("  ") + hora + QStringLiteral("  Nro: ") +
                                                     QString::number(NumeroCupom);
    PrintTxt(centro(linhaData));
    marca(QStringLiteral("550"), linhaData, QStringLiteral("+"), QStringLiteral("D"));
    if (!c.comanda.isEmpty()) marca(QStringLiteral("05"), c.comanda, QStringLiteral("X"), QString());

    PrintTxt(kRegua);
    PrintTxt(dir(QStringLiteral("Item"), 4) + dir(QStringLiteral("  Codigo"), 12) + esq(QStringLiteral("  Descricao"), 14));
    PrintTxt(QStringLiteral("Quantidade  Unitario    ST           Sub-Total"));
    PrintTxt(kRegua);
    // The column titles use the same positions as the item values in SaleItem (220, 340, 460 and
    // 570 for the numbers), so a column has to be moved in both places. Fields of one row carry
    // "=" and the last one "+" or "L".
    marca(QStringLiteral("05"), QStringLiteral("Item"), QStringLiteral("="), QStringLiteral("E"));
    marca(QStringLiteral("70"), QStringLiteral("Codigo"), QStringLiteral("="), QStringLiteral("E"));
    marca(QStringLiteral("180"), QStringLiteral("Descricao"), QStringLiteral("L"), QStringLiteral("E"));
    marca(QStringLiteral("220"), QStringLiteral("Quantidade"), QStringLiteral("="), QStringLiteral("D"));
    marca(QStringLiteral("340"), QStringLiteral("Unitario"), QStringLiteral("="), QStringLiteral("D"));
    marca(QStringLiteral("460"), QStringLiteral("ST"), QStringLiteral("="), QStringLiteral("D"));
    marca(QStringLiteral("570"), QStringLiteral("Sub-Total"), QStringLiteral("+"), QStringLiteral("D"));
    marca(QStringLiteral("05"), QStringLiteral(" "), QStringLiteral("L"), QStringLiteral("E"));
    return m_falhou ? 0 : 1;
}

// Prints one product in both forms and adds it to the count. The total is worked out here from
// price and quantity, not taken from the caller.
int TLibNaoFiscalDR700::SaleItem(const ItemVenda& i)
{
    m_falhou = false;
    const vk::Decimal bruto = valorDoTexto(i.preco);
    // The price arrives without a decimal separator, in hundredths or thousandths. "1250" is 12.50
    // normally and 1.250 with tresDecimais.
    const vk::Decimal preco = bruto.divide(vk::Decimal::fromUnits(i.tresDecimais ? 1000 : 100, 0), i.tresDecimais ? 3 : 2);
    const QString textoPreco = dir(textoValor(preco, i.tresDecimais ? 3 : 2), 10);
    const vk::Decimal q = valorDoTexto(QString(i.quantidade).replace(QLatin1Char(','), QLatin1Char('.')));
    // Rounded to two places after multiplying. A quantity of "1,500" at 12.50 gives 18.75.
    const vk::Decimal total = ArredondaCasas(2, q * preco);
    const QString qx = textoQuantidade(q) + QStringLiteral(" x ");
    // Counted before printing, so the first item after SayCabecalho is 001.
    ++ContadorItens;
    const QString n = PreencheZeros(ContadorItens, 3);

    PrintTxt(n + QLatin1Char(' ') + esq(i.codigo, 13) + QLatin1Char(' ') + esq(i.descricao, 30));
    // This line and the matching "fim" line below enclose the markup rows of one item under its
    // number.
    marca(QStringLiteral("00"), QStringLiteral("item") + n, QStringLiteral("inicio"), QString());
    if (!i.complemento.isEmpty()) PrintTxt(Espacos(18) + esq(i.complemento, 30));
    // An item whose total is not above zero gets no tax rate and no total in either form; its
    // markup puts code, quantity and description on a single row.
    const bool comValor = total > vk::Decimal();
    if (comValor)
        PrintTxt(dir(qx, 10) + textoPreco + dir(QLatin1Char('T') + i.aliquota, 6) + dir(v2(total), 20));
    else
        PrintTxt(dir(qx, 10) + textoPreco);

    marca(QStringLiteral("05"), n, QStringLiteral("="), QStringLiteral("E"));
    if (!comValor) {
        marca(QStringLiteral("50"), i.codigo, QStringLiteral("="), QStringLiteral("E"));
        marca(QStringLiteral("170"), textoQuantidade(q) + QStringLiteral(" x"), QStringLiteral("="), QStringLiteral("D"));
        marca(QStringLiteral("180"), i.descricao, QStringLiteral("+"), QStringLiteral("E"));
    } else if (i.codigo.trimmed().size() < 13) {
        marca(QStringLiteral("50"), i.codigo, QStringLiteral("="), QStringLiteral("E"));
        marca(QStringLiteral("180"), i.descricao, QStringLiteral("+"), QStringLiteral("E"));
    } else {
        // Codes of 13 characters or more start a little further left and push the description from
        // 180 to 200, so that the two do not overlap.
        marca(QStringLiteral("45"), i.codigo, QStringLiteral("="), QStringLiteral("E"));
        marca(QStringLiteral("200"), i.descricao, QStringLiteral("+"), QStringLiteral("E"));
    }
    if (!i.complemento.trimmed().isEmpty())
        marca(QStringLiteral("180"), i.complemento, QStringLiteral("+"), QStringLiteral("E"));
    if (comValor) {
        marca(QStringLiteral("220"), textoQuantidade(q) + QStringLiteral(" x"), QStringLiteral("="), QStringLiteral("D"));
        marca(QStringLiteral("340"), textoPreco.trimmed(), QStringLiteral("="), QStringLiteral("D"));
        marca(QStringLiteral("460"), QLatin1Char('T') + i.aliquota, QStringLiteral("="), QStringLiteral("D"));
        marca(QStringLiteral("570"), v2(total), QStringLiteral("+"), QStringLiteral("D"));
    }
    marca(QStringLiteral("00"), QStringLiteral("item") + n, QStringLiteral("fim"), QString());
    EsperaImpressora(100);
    return resultado();
}

// Adds a cancellation line and leaves the item's own rows and ContadorItens as they are, so later
// items continue the numbering.
int TLibNaoFiscalDR700::CancelaItem(const QString& item, const QString& texto)
{
    m_falhou = false;
    PrintTxt(item + QStringLiteral(" Cancelado ") + texto);
    // The description carries the cancellation into the fourth field.
    memoSpooler << QStringLiteral("00^Item") + item + QStringLiteral("^Cancelado^") + texto + QStringLiteral("^+^E");
    return resultado();
}

// Only kind "4", the cancellation of a receipt, prints anything here.
int TLibNaoFiscalDR700::RelatorioECF(const QString&, const QString& tipo)
{
    m_falhou = false;
    if (tipo != QLatin1String("4") || (!PortaAberta && !ModoSpooler)) return 0;
    // The receipt being cancelled is the open one.
    const QString texto = QStringLiteral("     Cupom Cancelado: ") + QString::number(NumeroCupom);
    PrintTxt(texto);
    marca(QStringLiteral("005"), texto, QStringLiteral("+"), QStringLiteral("E"));
    marca(QStringLiteral("005"), QStringLiteral(" "), QStringLiteral("L"), QStringLiteral("E"));
    AvancaLinha(4);
    // The markup still holds the header and items, so the page shows the whole receipt with the
    // cancellation below it.
    if (ModoSpooler) imprimeNaFolha();
    return resultado();
}

// Draws the gathered markup through the front end and then sets the front end's model to the
// non-fiscal one. Port failures come through escreve, but those of the page printer are known only
// from erroImpressao, so they are copied into m_falhou here.
void TLibNaoFiscalDR700::imprimeNaFolha()
{
    m_front.PrintMemo_em_Spooler(memoSpooler.join(QStringLiteral("\r\n")));
    m_front.ModeloCorrente = m_front.Modelo = codigoDoModelo(ModeloImpressora::NaoFiscal);
    if (!m_front.erroImpressao().isEmpty()) m_falhou = true;
}

// Closes the receipt: adjustment, total, payment, change, credit and message, each in both forms.
// A positive surcharge takes precedence over a discount.
int TLibNaoFiscalDR700::FechaDireto(const FechamentoCupom& f)
{
    m_falhou = false;
    const vk::Decimal pago = valorDoTexto(f.pago);
    const vk::Decimal total = valorDoTexto(f.total);
    const vk::Decimal acrescimo = valorDoTexto(f.acrescimo);
    const vk::Decimal desconto = valorDoTexto(f.desconto);
    const vk::Decimal zero;
    const bool ehAcrescimo = acrescimo > zero;
    const vk::Decimal ajusteValor = ehAcrescimo ? acrescimo : desconto;
    const vk::Decimal troco = pago > total ? pago - total : zero;
    const QString d = QStringLiteral("D");
    const QString mais = QStringLiteral("+");
    const QString igual = QStringLiteral("=");

    PrintTxt(kRegua);
    // The drawer opens before the totals are printed. OpenCash2 is used because OpenCash would
    // clear m_falhou and lose a failure of the ruler line above.
    OpenCash2();
    marca(QStringLiteral("05"), QStringLiteral(" "), QStringLiteral("L"), QStringLiteral("E"));
    if (ajusteValor > zero) {
        // The total already includes the adjustment, so the subtotal is found by undoing it: a
        // total of 95.00 after a discount of 5.00 shows 100.00.
        const vk::Decimal subTotal = ehAcrescimo ? total - acrescimo : total + desconto;
        PrintTxt(QStringLiteral(" SUB TOTAL: ") + dir(v2(subTotal), 34));
        PrintTxt((ehAcrescimo ? QStringLiteral(" ACRESCIMO: ") : QStringLiteral("  DESCONTO: ")) + dir(v2(ajusteValor), 34));
        marca(QStringLiteral("460"), QStringLiteral("SUB TOTAL:"), igual, d);
        marca(QStringLiteral("570"), v2(subTotal), mais, d);
        marca(QStringLiteral("460"), ehAcrescimo ? QStringLiteral("ACRESCIMO:") : QStringLiteral("DESCONTO:"), igual, d);
        marca(QStringLiteral("570"), v2(ajusteValor), mais, d);
    }
    PrintTxt(QStringLiteral("     TOTAL: ") + dir(v2(total), 34));
    marca(QStringLiteral("460"), QStringLiteral("TOTAL:"), igual, d);
    marca(QStringLiteral("570"), v2(total), mais, d);

    const vk::Decimal segundo = vk::Decimal::fromDouble(f.segundoValor);
    if (segundo > zero) {
        // The amount paid covers both forms of payment. With 100.00 paid and 40.00 in the second
        // form, the first one shows 60.00.
        const vk::Decimal primeiro = pago - segundo;
        PrintTxt(QStringLiteral("VALOR PAGO:") + esq(f.forma, 14) + dir(v2(primeiro), 21));
        PrintTxt(Espacos(11) + esq(f.segundaForma, 14) + dir(v2(segundo), 21));
        marca(QStringLiteral("460"), QStringLiteral("VALOR PAGO: ") + f.forma, igual, d);
        marca(QStringLiteral("570"), v2(primeiro), mais, d);
        if (!f.segundaForma.isEmpty()) {
            marca(QStringLiteral("460"), f.segundaForma, igual, d);
            marca(QStringLiteral("570"), v2(segundo), mais, d);
        }
    } else if (f.forma.toUpper() != QLatin1String("VENDA A PRAZO")) {
        PrintTxt(QStringLiteral("VALOR PAGO:") + esq(f.forma, 14) + dir(v2(pago), 21));
        marca(QStringLiteral("460"), QStringLiteral("VALOR PAGO: ") + f.forma, igual, d);
        marca(QStringLiteral("570"), v2(pago), mais, d);
    } else {
        PrintTxt(QStringLiteral("VENDA A PRAZO:") + dir(v2(pago), 32));
        marca(QStringLiteral("460"), QStringLiteral("VENDA A PRAZO:"), igual, d);
        marca(QStringLiteral("570"), v2(pago), mais, d);
    }
    if (troco > zero) {
        PrintTxt(QStringLiteral("     TROCO: ") + dir(v2(troco), 34));
        marca(QStringLiteral("460"), QStringLiteral("TROCO:"), igual, d);
        marca(QStringLiteral("570"), v2(troco), mais, d);
    }
    // The credit is only shown; it changes neither the total nor the change.
    const vk::Decimal credito = vk::Decimal::fromDouble(f.credito);
    if (credito > zero) {
        PrintTxt(QStringLiteral("Credito utilizado: (-) ") + dir(v2(credito), 27));
        marca(QStringLiteral("460"), QStringLiteral("Credito utilizado:"), igual, d);
        marca(QStringLiteral("570"), QStringLiteral("(-) ") + v2(credito), mais, d);
    }
    PrintTxt(f.mensagem);
    PrintTxt(QStringLiteral("Documento sem Valor Fiscal"));
    PrintTxt(kRegua);
    QString mensagem = f.mensagem;
    // Line ends are made uniform so that each message line becomes its own markup line. A break
    // left inside one would split it when the markup is joined for printing.
    mensagem.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!mensagem.isEmpty())
        for (const QString& linha : mensagem.split(QLatin1Char('\n'))) marca(QStringLiteral("5"), linha, mais, d);
    marca(QStringLiteral("5"), QStringLiteral("Documento sem valor fiscal"), mais, d);
    marca(QStringLiteral("5"), QString(), QStringLiteral("L"), QStringLiteral("E"));
    AvancaLinha(8);
    // A page printer receives the receipt only now, complete. On a port everything has already
    // been sent, and the cut and a pause remain.
    if (ModoSpooler) {
        imprimeNaFolha();
    } else {
        Gav_Guilhotina();
        EsperaImpressora(500);
    }
    return resultado();
}

void TLibNaoFiscalDR700::StatusECF(int tipo, QString& saida)
{
    statusTexto(tipo, saida, NumeroCupom, QStringLiteral("0"), QStringLiteral("ddMMyy"));
}

// Opens the drawer as an operation of its own. On a page printer it prints a short fixed page,
// without touching memoSpooler, so the markup of a receipt in progress is kept.
int TLibNaoFiscalDR700::OpenCash()
{
    m_falhou = false;
    if (ModoSpooler) {
        m_front.PrintMemo_em_Spooler(QStringLiteral("01^... Gaveta ...^+^E\r\n01^...^+^E\r\n01^...^+^E\r\n01^...^+^E"));
        m_front.ModeloCorrente = codigoDoModelo(ModeloImpressora::NaoFiscal);
        return m_front.erroImpressao().isEmpty() ? 0 : 1;
    }
    escreve(QByteArray("\x1bv\xf0\r\n\x1bv\x8c\r\n\x1bp\r\n"));
    return resultado();
}

// The drawer command for use inside another operation: it keeps m_falhou as it stands and stays
// silent when no port is open, where OpenCash would warn.
int TLibNaoFiscalDR700::OpenCash2()
{
    if (PortaAberta && !ModoSpooler) escreve(QByteArray("\x1bv\xf0\r\n\x1bv\x8c\r\n\x1bp\r\n"));
    return resultado();
}

void TLibNaoFiscalDR700::Gav_Guilhotina()
{
    if (PortaAberta) escreve(QByteArray("\x1bm"));
}

// The linked receipt takes a new number and names the one before it as the linked document: with
// 124 as the new number, the COO line shows 123. The same amount is printed as purchase and as
// payment.
int TLibNaoFiscalDR700::CupomVinculado(const QString& forma, const QString& valor, const QString&, const QString& texto)
{
    m_falhou = false;
    FormaParcial = forma.toUpper() == QLatin1String("DINHEIRO") ? QStringLiteral("Dinheiro") : QStringLiteral("Venda a Prazo");
    NumeroCupom = proximoCupom(m_front.contexto());
    NumeroAnterior = NumeroCupom - 1;
    ContadorItens = 0;
    const DadosEmpresa e = DadosEmpresa::atual(m_front.contexto());
    const QString quantia = dir(textoValor(valorDoTexto(valor), 2, true), 18);
    QStringList linhas = QStringList{kRegua} + linhasEmpresa(e, kLargura);
    linhas += QStringList{centro(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + Espacos(11) + QStringLiteral("Nro: ") +
                              QString::number(NumeroCupom)),
                       QString(),
                       QStringLiteral("COO do Documento Vinculado :") + dir(QString::number(NumeroAnterior), 18),
                       QStringLiteral("Valor da compra            :") + quantia,
                       QStringLiteral("Valor do Pagamento         :") + quantia,
                       kRegua,
                       texto,
                       kRegua};
    if (ModoSpooler) {
        // A page printer prints this receipt's own lines.
        memoSpooler.clear();
        // The card text may hold several lines, so everything is joined and split again to give
        // one markup line per printed line.
        QString todas = linhas.join(QStringLiteral("\r\n"));
        todas.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        for (const QString& l : todas.split(QLatin1Char('\n'))) marca(QStringLiteral("05"), l, QStringLiteral("+"), QStringLiteral("E"));
        imprimeNaFolha();
    } else {
        for (const QString& l : linhas) PrintTxt(l);
        AvancaLinha(8);
        Gav_Guilhotina();
    }
    EsperaImpressora(500);
    return resultado();
}

int TLibNaoFiscalDR700::AbreRelatorioGerencial()
{
    m_falhou = false;
    PrintTxt(QString::fromLatin1(TfrmPrint::Compactacao(3)));
    PrintTxt(kRegua);
    for (const QString& l : linhasEmpresa(DadosEmpresa::atual(m_front.contexto()), kLargura)) PrintTxt(l);
    PrintTxt(kRegua);
    return resultado();
}

int TLibNaoFiscalDR700::RelatorioGerencial(const QString& texto)
{
    m_falhou = false;
    // Sent in pieces of three lines, each ending with its third line feed.
    int linhas = 0;
    // Start of the part not yet sent. A text of seven lines goes out as pieces of three, three and
    // one, and the last piece is sent after the loop even without a line feed.
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i)
        if (texto.at(i) == QLatin1Char('\n') && ++linhas % 3 == 0) {
            PrintTxt2(texto.mid(inicio, i + 1 - inicio));
            inicio = i + 1;
        }
    if (inicio < texto.size()) PrintTxt2(texto.mid(inicio));
    Gav_Guilhotina();
    return resultado();
}
