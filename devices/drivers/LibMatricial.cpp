/*
 * Prints sales coupons on a matrix printer by writing them to a text file that a small batch file
 * copies to the port. InitComm chooses the file names and writes the batch, so it must run first.
 * SayCabecalho then opens the text file and writes the heading, SaleItem only collects items in
 * memory, and FechaDireto writes items and footer, closes the file and sends it. LinhaAtual holds
 * the position on the page and decides page breaks and padding, while m_falhou limits write errors
 * to one message and stops a damaged file from being printed.
 */
#include "devices/drivers/LibMatricial.h"

#include "devices/drivers/TextoCupom.h"
#include "devices/frontend/LibFiscal.h"

#include <base/frmfuncvkq.h>
#include <data/dtmVendedores.h>
#include <platform/db/Table.h>
#include <platform/os/Drives.h>

#include <QDate>
#include <QRegularExpression>
#include <QTime>

using namespace vk::dispositivos;

namespace {
QString esq(const QString& t, int n) { return AjustaLargura(t, n, true); }
QString dir(const QString& t, int n) { return AjustaLargura(t, n, false); }
const QString kRegua135(135, QLatin1Char('-'));
// The titles add up to the rule's width: 23 + 60 + 52 = 135 characters. Keep them in step with the
// column widths in Imprimeitem.
const QString kCabecalhoColunas = QStringLiteral("Codigo        Descricao") + Espacos(60) +
                                  QStringLiteral("Quantidade            Unitario             Sub-Total");

} // namespace

TLibMatricial::TLibMatricial(TLibFiscal& front) : m_front(front), m_print(front.contexto()) {}

// Does nothing while no file is open. After the first failure m_falhou silences further messages
// until the next heading or closing resets it.
void TLibMatricial::bytes(const QByteArray& b)
{
    if (!ArquivoAberto) return;
    if (m_arquivo.write(b) != b.size() && !m_falhou) {
        m_front.avisa(QStringLiteral("Não foi possível gravar o arquivo de impressão ") + ArquivoTexto);
        m_falhou = true;
    }
}

void TLibMatricial::linha(const QString& texto)
{
    bytes(bytesImpressora(texto + QStringLiteral("\r\n")));
}

int TLibMatricial::InitComm(const QString& porta, const QString&)
{
    static const QRegularExpression com(QStringLiteral("^COM([1-4])$"), QRegularExpression::CaseInsensitiveOption);
    QString p = porta.trimmed();
    // A serial name from COM1 to COM4 becomes the parallel port of the same number, so "com2"
    // gives "LPT2". Any other name is used as it is.
    if (const auto m = com.match(p); m.hasMatch()) p = QStringLiteral("LPT") + m.captured(1);
    Porta = p;
    OcultaCabecalho = ajusteMarcado(m_front.contexto(), QStringLiteral("chkOcultarcab"));
    DataHoraDigitada = ajusteMarcado(m_front.contexto(), QStringLiteral("chkPermiteDigCupom"));
    ArquivoLote = m_print.NomePrint(QStringLiteral("PRN"));
    ArquivoTexto = m_print.NomePrint(QStringLiteral("PEDIDO"));
    QFile lote(vk::os::localPath(ArquivoLote));
    // The batch types the coupon file into the port. It names ArquivoTexto as is, while this
    // program opens the same file through localPath.
    if (!lote.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        lote.write(bytesImpressora(QStringLiteral("Cd\\\r\nType ") + ArquivoTexto + QStringLiteral(" >") + p +
                                   QStringLiteral("\r\n"))) < 0) {
        m_front.avisa(QStringLiteral("Não foi possível gravar o arquivo de impressão ") + ArquivoLote);
        return 0;
    }
    lote.close();
    QFile texto(vk::os::localPath(ArquivoTexto));
    if (texto.open(QIODevice::WriteOnly | QIODevice::Truncate)) texto.close();
    // The empty file tells at once whether the port can be reached.
    return PrintTxt() ? 1 : 0;
}

void TLibMatricial::EndComm(const QString&)
{
    // Writes the closing control bytes into a coupon still open; the file is then closed without
    // being printed.
    if (ArquivoAberto) bytes(TfrmPrint::Compactacao(1));
    FechaTxt();
}

void TLibMatricial::AbreTxt()
{
    // QFile needs to be closed before its name changes. Truncating discards whatever an unfinished
    // coupon had left in the file.
    m_arquivo.close();
    m_arquivo.setFileName(vk::os::localPath(ArquivoTexto));
    ArquivoAberto = m_arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!ArquivoAberto) {
        m_front.avisa(QStringLiteral("Não foi possível gravar o arquivo de impressão ") + ArquivoTexto);
        m_falhou = true;
    }
    tblItens.clear();
}

void TLibMatricial::FechaTxt()
{
    if (!ArquivoAberto) return;
    // Flushing first brings out an error still held in the buffer; close() returns no result that
    // could be tested.
    if (!m_arquivo.flush() && !m_falhou) {
        m_front.avisa(QStringLiteral("Não foi possível gravar o arquivo de impressão ") + ArquivoTexto);
        m_falhou = true;
    }
    m_arquivo.close();
    ArquivoAberto = false;
    tblItens.clear();
}

bool TLibMatricial::PrintTxt()
{
    QString erro;
    if (m_print.ExecutaLote(ArquivoLote, &erro)) return true;
    m_front.avisa(erro);
    return false;
}

// A zero or negative count prints nothing and leaves LinhaAtual alone, so callers can pass a
// target minus the current line. linha() does not count by itself; code that prints outside this
// method must advance LinhaAtual where the position matters.
void TLibMatricial::Ejeta(int linhas)
{
    for (int i = 0; i < linhas; ++i) linha(QStringLiteral(" "));
    LinhaAtual += std::max(0, linhas);
}

// A name set by the caller wins. Otherwise the current row of the sellers' table is used, provided
// the table exists, is open and has rows; failing that the name is empty.
QString TLibMatricial::vendedor() const
{
    if (!NomeVendedor.isEmpty() || !dtmVendedores || !dtmVendedores->tblVendedoresIB) return NomeVendedor;
    vk::db::Table& t = *dtmVendedores->tblVendedoresIB;
    if (!t.Active() || t.IsEmpty()) return {};
    const auto f = t.FindField(QStringLiteral("NOM_VEN"));
    return f.valid() ? f.AsString() : QString();
}

// The shop's block of the header and of a continued page.
void TLibMatricial::linhasEmpresa(bool continuacao, const QString& hora)
{
    const DadosEmpresa e = DadosEmpresa::atual(m_front.contexto());
    const QString data = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString numero = QStringLiteral("Nro: ") + QString::number(NumeroCupom);
    linha(e.nome.left(38));
    linha(esq(e.endereco, 38) + QStringLiteral("Vendedor: ") + dir(vendedor(), 38));
    linha(esq(e.cidadeUf.left(38) + QStringLiteral("  ") + e.fone1.left(15), 38) + dir(data, 38));
    if (continuacao)
        linha(esq(e.cnpj + QStringLiteral("  ") + e.ie, 38) + dir(numero, 38));
    else
        linha(esq(e.cnpj + QStringLiteral("  ") + e.ie, 38) +
              dir(DataHoraDigitada ? hora : numero + QStringLiteral("  ") + hora, 38));
}

int TLibMatricial::SayCabecalho(const CabecalhoCupom& c)
{
    m_falhou = false;
    AbreTxt();
    const QString hora = QTime::currentTime().toString(QStringLiteral("HH:mm"));
    bytes(TfrmPrint::Compactacao(2));
    // A number given by the caller is kept, and zero asks for the next one. It must be settled
    // before the heading lines below print it.
    NumeroCupom = c.numero != 0 ? c.numero : proximoCupom(m_front.contexto());
    // Both branches print four lines, so the column titles start at the same height whether or not
    // the shop's data is hidden.
    if (OcultaCabecalho) {
        linha(QString());
        linha(QString());
        linha(DataHoraDigitada ? QString() : esq(QStringLiteral("Nro: ") + QString::number(NumeroCupom), 38));
        linha(esq(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  ") + hora, 38));
    } else {
        linhasEmpresa(false, hora);
    }
    bytes(TfrmPrint::Compactacao(4));
    linha(kRegua135);
    linha(kCabecalhoColunas);
    linha(kRegua135);
    LinhaAtual = 6;
    return m_falhou ? 0 : 1;
}

int TLibMatricial::SaleItem(const ItemVenda& i)
{
    Item item;
    item.desc_item = i.descricao;
    item.Compl = i.complemento;
    // Without a description the complement takes its place, and is cleared so that it is not
    // printed twice.
    if (i.descricao.trimmed().isEmpty()) {
        item.desc_item = i.complemento;
        item.Compl.clear();
    }
    // The price arrives without a decimal separator: "12345" with three decimals is 12.345, and
    // "1234" with two is 12.34. The total is rounded to two decimals, so 2 x 12.345 gives 24.69.
    item.Unitario = valorDoTexto(i.preco).divide(vk::Decimal::fromUnits(i.tresDecimais ? 1000 : 100, 0), i.tresDecimais ? 3 : 2);
    item.Quant = valorDoTexto(i.quantidade);
    item.Total = ArredondaCasas(2, item.Quant * item.Unitario);
    item.cod_item = esq(i.codigo, 13);
    item.nro_item = i.numeroItem;
    item.Unid = i.unidade.left(5);
    tblItens.push_back(item);
    return 0;
}

int TLibMatricial::CancelaItem(const QString& item, const QString&)
{
    const int numero = item.trimmed().toInt();
    // Items reach the paper only at the closing, so cancelling just removes the entry. The others
    // keep their numbers, and an unknown number also answers 0. The loop must stop after erase,
    // which invalidates the iterator.
    for (auto it = tblItens.begin(); it != tblItens.end(); ++it)
        if (it->nro_item == numero) {
            tblItens.erase(it);
            break;
        }
    return 0;
}

int TLibMatricial::RelatorioECF(const QString&, const QString& tipo)
{
    if (tipo != QLatin1String("4") || !ArquivoAberto) return 0;
    Ejeta(40 - LinhaAtual);
    linha(QStringLiteral("     Cupom Cancelado"));
    linha(kRegua135);
    Ejeta(2);
    FechaTxt(); // written, not printed
    return 0;
}

void TLibMatricial::Imprimeitem()
{
    for (const Item& i : tblItens) {
        linha(esq(i.cod_item, 13) + QStringLiteral("  ") + esq(i.desc_item, 60) +
              dir(textoQuantidade(i.Quant) + QLatin1Char(' ') + i.Unid, 15) + dir(textoValor(i.Unitario, 2, true), 20) +
              QStringLiteral("   ") + dir(textoValor(i.Total, 2, true), 20));
        ++LinhaAtual;
        if (!i.Compl.isEmpty()) {
            linha(Espacos(13) + QStringLiteral("  ") + esq(i.Compl, 50));
            ++LinhaAtual;
        }
        // An item with a complement may pass line 33 without stopping on it.
        if (LinhaAtual >= 33) FechaParcial();
    }
}

// Feeds past the end of the page and repeats the shop's block and the column titles. LinhaAtual
// goes back to 6, as after the first heading, so each page has the same room for items.
void TLibMatricial::FechaParcial()
{
    Ejeta(6);
    bytes(TfrmPrint::Compactacao(2));
    linha(QString(80, QLatin1Char('-')));
    Ejeta(1);
    linhasEmpresa(true, QString());
    bytes(TfrmPrint::Compactacao(4));
    linha(kRegua135);
    linha(kCabecalhoColunas);
    linha(kRegua135);
    LinhaAtual = 6;
}

int TLibMatricial::FechaDireto(const FechamentoCupom& f)
{
    m_falhou = false;
    if (!ArquivoAberto) {
        m_front.avisa(QStringLiteral("Não há cupom aberto para imprimir."));
        return 1;
    }
    const vk::Decimal zero;
    const vk::Decimal pago = valorDoTexto(f.pago);
    const vk::Decimal total = valorDoTexto(f.total);
    const vk::Decimal acrescimo = valorDoTexto(f.acrescimo);
    const vk::Decimal desconto = valorDoTexto(f.desconto);
    const vk::Decimal segundo = vk::Decimal::fromDouble(f.segundoValor);
    Imprimeitem();
    Ejeta(28 - LinhaAtual);
    linha(kRegua135);
    // Undoes the adjustment to show the sum of the items: a total of 105 with a surcharge of 5
    // gives 100, and so does 90 with a discount of 10.
    const vk::Decimal bruto = total - acrescimo + desconto;
    const bool ehAcrescimo = acrescimo > zero;
    const QString valorAjuste = ehAcrescimo ? f.acrescimo : f.desconto;
    linha((LinhaNroCupom.isEmpty() ? Espacos(70) : esq(LinhaNroCupom, 70)) + dir(QStringLiteral("Itens: ") + TextoItens, 15) +
          Espacos(26) + dir(QStringLiteral("TOTAL: ") + textoValor(bruto, 2), 20));
    bytes(TfrmPrint::Compactacao(4));
    const bool confLinhas = ajuste(m_front.contexto(), QStringLiteral("chkConf_L_CF")) == QLatin1String("SIM");
    if (confLinhas) {
        // With this setting the message lines overwrite the footer fields in printing order, six
        // at most. Donation and tax lines are skipped without using up a place, and fields not
        // reached keep the caller's text.
        QString* rodape[] = {&LinhaCliente, &LinhaDocumento, &LinhaEndereco, &LinhaCidadeFone, &LinhaObs1, &LinhaObs2};
        size_t n = 0;
        QString msg = f.mensagem;
        msg.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        for (const QString& l : msg.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (n == std::size(rodape)) break;
            if (l.contains(QLatin1String(":doação R$"), Qt::CaseInsensitive) ||
                l.contains(QLatin1String("Vlr.aprox.trib"), Qt::CaseInsensitive))
                continue;
            *rodape[n++] = l;
        }
    }
    if (f.forma.toUpper() != QLatin1String("VENDA A PRAZO")) {
        linha(QString());
    } else {
        if (!(Vencimentos1 + Vencimentos2 + Vencimentos3 + Vencimentos4).isEmpty()) {
            linha(QStringLiteral("VENCIMENTOS    ") + esq(Vencimentos1, 50) + esq(Vencimentos2, 50));
            linha(Espacos(15) + esq(Vencimentos3, 50) + esq(Vencimentos4.left(50), 50));
            linha(QString());
        }
        if (!confLinhas) {
            linha(esq(QStringLiteral("Ass:--------------------------------------"), 42));
            linha(QStringLiteral("RECONHECO A DIVIDA NO VALOR ACIMA CITADO"));
        }
    }
    linha(esq(LinhaCliente, 80));
    if ((ehAcrescimo ? acrescimo : desconto) > zero) {
        // A label set by the caller replaces both standard ones, for a discount as well as a
        // surcharge.
        const QString rotulo = !RotuloAcrescimo.isEmpty() ? RotuloAcrescimo + QStringLiteral(": ") + valorAjuste
                               : ehAcrescimo              ? QStringLiteral(" ACRESCIMO: ") + valorAjuste
                                                          : QStringLiteral("  DESCONTO: ") + valorAjuste;
        linha(esq(LinhaDocumento, 101) + dir(rotulo, 30));
    } else {
        linha(esq(LinhaDocumento, 48));
    }
    // The amount paid covers both forms, so the first shows the remainder: 100 paid with 40 in the
    // second form prints 60 here and 40 on the next line.
    const QString primeiro = segundo > zero ? textoValor(pago - segundo, 2) : f.pago;
    linha(esq(LinhaEndereco, 101) + dir(QStringLiteral("PAGO:(") + f.forma + QStringLiteral(") ") + primeiro, 30));
    if (segundo > zero)
        linha(Espacos(101) + dir(QStringLiteral("      ") + f.segundaForma + QStringLiteral(") ") + textoValor(segundo, 2), 30));
    // Change is printed only when more than the total was paid: 100 against 85 gives 15.
    if (total < pago)
        linha(esq(LinhaCidadeFone, 101) + dir(QStringLiteral("TROCO: ") + textoValor(pago - total, 2), 30));
    else
        linha(esq(LinhaCidadeFone, 78));
    if (!LinhaObs1.isEmpty()) linha(esq(LinhaObs1, 80));
    if (!LinhaObs2.isEmpty()) linha(esq(LinhaObs2, 80));
    linha(QString(80, QLatin1Char('-')));
    Ejeta(4);
    FechaTxt();
    // Checked after FechaTxt so that flush errors count too; nothing goes to the port if any write
    // failed.
    if (m_falhou) return 1;
    // The second copy of model 13 is sent once the first has been.
    if (!PrintTxt()) return 1;
    if (Variante13 && !PrintTxt()) return 1;
    return 0;
}

void TLibMatricial::StatusECF(int tipo, QString& saida)
{
    statusTexto(tipo, saida, NumeroCupom, Espacos(14), QStringLiteral("ddMMyy"));
}

// Differs from the base driver in passing 0 instead of the coupon number and in the date format:
// 25/12/2024 rather than 251224.
void TLibMatricialEscala::StatusECF(int tipo, QString& saida)
{
    statusTexto(tipo, saida, 0, Espacos(14), QStringLiteral("dd/MM/yyyy"));
}
