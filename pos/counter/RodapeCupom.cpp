/*
 * Builds the text printed under a sale's items from customer, seller, notes and instalments, and
 * also the texts of copies and delivery receipts. montaRodape leads: it cleans the typed texts,
 * fills LinhaBairro and picks the cash or credit layout. When instalments are printed, parcelas
 * must fill its fields of Rodape before the layout and the dot-matrix lines read them. A
 * configured footer replaces the fixed layouts and is put together line by line in
 * AjustaMensaConfig. ajustaEntradas fits groups of instalments to a width without cutting an entry
 * in the middle.
 */
#include "RodapeCupom.h"

#include <base/ModelosImpressora.h>

#include <base/frmfuncvkq.h>
#include <devices/drivers/TextoCupom.h>

#include <QRegularExpression>

namespace vk::frente {

namespace {

// One instalment as entradaParcela writes it: number 2, blank 1, date 8, blank 1 and amount 10
// make 22. The down payment's text has the same width, and ajustaEntradas cuts by it.
constexpr int kLarguraEntrada = 22;

QString valor(const vk::Decimal& v)
{
    return vk::dispositivos::textoValor(v, 2);
}

bool modeloTexto(int modelo) // the non-fiscal and NFC-e printers: 40 columns, the full list
{
    return ehUmDosModelos(modelo, {ModeloImpressora::TextoPorta, ModeloImpressora::Texto, ModeloImpressora::NaoFiscal, ModeloImpressora::Nfce});
}

QString junta(const QStringList& linhas)
{
    return linhas.join(kCrLf);
}

QString linhaCliente(const DadosRodape& d, int corte)
{
    return QStringLiteral("Cliente:") + (QString::number(d.codigoCliente) + QLatin1Char('-') + d.nome).left(corte);
}

QString linhaEndereco(const DadosRodape& d)
{
    return QStringLiteral("Enderec:") + d.endereco.left(32);
}

QString linhaVendedor(const DadosRodape& d)
{
    return QStringLiteral("Vendedor:") + d.vendedor.left(20);
}

QString linhaPlaca(const DadosRodape& d)
{
    return QStringLiteral("Placa: ") + d.placa;
}

// Each line brings its own break, so the last one is dropped at the end. The lines share
// resumoParcelas, which a line of type 12 may empty, so their order matters.
QString configurado(const DadosRodape& d, bool resumo, bool aPrazo, QString& resumoParcelas)
{
    QString t;
    for (const QString& l : d.linhasConfig) t += AjustaMensaConfig(l, resumo, aPrazo, d, resumoParcelas);
    t.chop(2);
    return t;
}

// The cash sale's footer (no instalments).
QString rodapeVista(const DadosRodape& d, Rodape& r)
{
    if (d.configurado) {
        QString t = configurado(d, false, false, r.ResumoParcelas);
        // The messages bring their break in front because configurado ends without one.
        for (const QString& m : {d.mensCupom1, d.mensCupom2})
            if (!m.isEmpty()) t += kCrLf + fit(m, 46);
        return t;
    }
    // A customer code alone does not open the customer block. Without that block the messages come
    // first, then the seller, then the notes.
    if (d.nome.isEmpty() && d.documento.isEmpty() && d.endereco.isEmpty() && d.endereco2.isEmpty()) {
        QString t;
        for (const QString& m : {d.mensCupom1, d.mensCupom2})
            if (!m.isEmpty()) t += fit(m, 46) + kCrLf;
        t += linhaVendedor(d);
        for (const QString& o : {d.obs1, d.obs2})
            if (!o.isEmpty()) t += kCrLf + fit(o, 40);
        return t;
    }
    // LinhaBairro is either empty or ends in its own break, so it is put before the address line;
    // as an item of its own it would print a blank line when empty.
    QStringList l{
        fit(linhaCliente(d, 30) + QStringLiteral(" / ") + d.fantasia, 80),
        fit(QStringLiteral("CNPJ/CPF:") + d.documento + QStringLiteral(" /F:") + d.fone, 46),
        fit(linhaEndereco(d), 46),
        r.LinhaBairro + fit(QString(8, u' ') + d.endereco2.left(32), 46),
    };
    if (!d.placa.isEmpty()) l << linhaPlaca(d);
    for (const QString& o : {d.obs1, d.obs2, d.mensCupom1, d.mensCupom2})
        if (!o.isEmpty()) l << fit(o, 46);
    l << fit(linhaVendedor(d), 46);
    return junta(l);
}

// The credit sale's instalment texts (printed instalments on).
void parcelas(const DadosRodape& d, Rodape& r)
{
    const bool a4 = modeloDoCodigo(d.modelo) == ModeloImpressora::Nfce && marcaDoTexto(d.marcaNfce) == MarcaNfce::A4;
    const bool comEntrada = d.entrada > vk::Decimal();
    // A label of 12 and an amount of 10 make 22 characters, so this text can stand before
    // LinhaParcelas12 and still be cut at entry bounds.
    const QString linhaEntrada =
        comEntrada ? (QStringLiteral("01 Entrada  ") + valor(d.entrada) + QString(10, u' ')).left(kLarguraEntrada) : QString();
    int contadas = 0;
    for (const ParcelaRodape& p : d.parcelas) {
        ++contadas;
        const QString e = entradaParcela(p.numero, p.vencimento, p.valor);
        // The group follows the instalment's number, not its place in the list.
        if (p.numero <= 2) r.LinhaParcelas12 += e;
        else if (p.numero <= 4) r.LinhaParcelas34 += e;
        else if (p.numero <= 6) r.LinhaParcelas56 += e;
        else {
            // Every instalment is listed, the 21st and later too: two a line, four on the A4 page.
            r.ParcelasSeguintes += e;
            // At 40 columns a line closes after numbers 8, 10 and 12, on A4 after 8, 12 and 16. A
            // list ending at 7 gets no break.
            if (p.numero >= 8 && (a4 ? (p.numero - 8) % 4 == 0 : p.numero % 2 == 0)) r.ParcelasSeguintes += kCrLf;
        }
    }
    // The summary writes out at most two entries, the down payment being one of them; beyond that
    // it gives only the count. Three instalments without a down payment give " Numero de Parcelas:
    // 3".
    if (!comEntrada)
        r.ResumoParcelas = contadas < 3 ? ajustaEntradas(r.LinhaParcelas12, 40)
                                        : QStringLiteral(" Numero de Parcelas: ") + QString::number(contadas);
    else
        r.ResumoParcelas = contadas < 2 ? ajustaEntradas(linhaEntrada + r.LinhaParcelas12, 40)
                                        : linhaEntrada + QStringLiteral(" N.Parcelas: ") + QString::number(contadas);
    // On A4 the instalments 1 to 4 share a line of two 44-column halves, each with room for two
    // 22-character entries.
    if (a4)
        r.ParcelasNFCe = (comEntrada ? linhaEntrada + kCrLf : QString()) + ajustaEntradas(r.LinhaParcelas12, 44) +
                         ajustaEntradas(r.LinhaParcelas34, 44) + kCrLf + ajustaEntradas(r.LinhaParcelas56, 44) +
                         r.ParcelasSeguintes;
    else
        r.ParcelasNFCe = linhaEntrada + kCrLf + ajustaEntradas(r.LinhaParcelas12, 40) + kCrLf +
                         ajustaEntradas(r.LinhaParcelas34, 40) + kCrLf + ajustaEntradas(r.LinhaParcelas56, 40) + kCrLf +
                         r.ParcelasSeguintes;
    // Must follow the summary above, which it replaces with the whole list for these printers.
    // With a down payment the first group can hold three entries, 66 characters, which
    // ajustaEntradas then breaks up.
    if (modeloTexto(d.modelo))
        r.ResumoParcelas = ajustaEntradas(linhaEntrada + r.LinhaParcelas12, 40) + kCrLf +
                           ajustaEntradas(r.LinhaParcelas34, 40) + kCrLf + ajustaEntradas(r.LinhaParcelas56, 40) + kCrLf +
                           r.ParcelasSeguintes;
}

QString rodapePrazoComParcelas(const DadosRodape& d, Rodape& r)
{
    // The summary is passed on so that a line of type 12 can take it, which is why parcelas must
    // have run first.
    if (d.configurado) return configurado(d, true, true, r.ResumoParcelas);
    const QString reconheco = QStringLiteral("RECONHECO A VENDA A PRAZO ACIMA CITADA");
    const QString ass = QStringLiteral("Ass.____________________________________");
    if (modeloDoCodigo(d.modelo) == ModeloImpressora::DarumaFiscal)
        return junta({fit(reconheco, 46), fit(linhaCliente(d, 32), 46), fit(QStringLiteral("CNPJ/CPF:") + d.documento, 46),
                      fit(linhaEndereco(d), 46), fit(QStringLiteral("Ass.:"), 46), fit(linhaVendedor(d), 46)});
    // The dot-matrix form gets customer and due dates through linhasMatricial, so only the
    // acknowledgement is left here.
    if (ehUmDosModelos(d.modelo, {ModeloImpressora::Matricial, ModeloImpressora::MatricialDuasVias})) return reconheco + kCrLf;
    const bool texto = modeloTexto(d.modelo);
    QStringList l{fit(reconheco, 40), fit(ass, 40), fit(linhaCliente(d, 32), 40),
                  fit(QStringLiteral("CNPJ/CPF:") + d.documento + QStringLiteral(" /F:") + d.fone, 40), fit(linhaEndereco(d), 40)};
    if (texto) l << r.LinhaBairro + fit(QString(8, u' ') + d.endereco2.left(32), 40);
    l << fit(QStringLiteral("I.E....:") + d.ie.left(32), 40) << fit(linhaVendedor(d), 40);
    if (!d.placa.isEmpty()) l << linhaPlaca(d);
    if (texto)
        for (const QString& o : {d.obs1, d.obs2})
            if (!o.isEmpty()) l << fit(o, 46);
    return junta(l);
}

QString rodapePrazoSemParcelas(const DadosRodape& d, Rodape& r)
{
    // Here resumo is false, so a configured line of type 12 gives nothing.
    if (d.configurado) return configurado(d, false, true, r.ResumoParcelas);
    const QString forma = QStringLiteral("Forma de Pagamento: VENDA A PRAZO");
    const QString divida = QStringLiteral("RECONHECO A DIVIDA NO VALOR ACIMA CITADO");
    if (modeloDoCodigo(d.modelo) == ModeloImpressora::DarumaFiscal)
        return junta({fit(forma, 46), fit(divida, 46), fit(linhaCliente(d, 32), 46),
                      fit(QStringLiteral("CNPJ/CPF:") + d.documento + QStringLiteral(" /F:") + d.fone, 46),
                      fit(linhaEndereco(d), 46), fit(QString(8, u' ') + d.endereco2.left(32), 46), fit(QStringLiteral("Ass.:"), 46),
                      fit(linhaVendedor(d), 46)});
    if (ehUmDosModelos(d.modelo, {ModeloImpressora::Matricial, ModeloImpressora::MatricialDuasVias})) return kCrLf + kCrLf + QStringLiteral("RECONHECO A VENDA A PRAZO ACIMA CITADA") + kCrLf;
    QStringList l{fit(forma, 40), fit(divida, 40), fit(QStringLiteral("Ass.____________________________________"), 40),
                  fit(linhaCliente(d, 32), 40),
                  fit(QStringLiteral("CNPJ/CPF:") + (d.documento + QStringLiteral(" /F:") + d.fone).left(32), 40),
                  fit(linhaEndereco(d), 40)};
    if (modeloTexto(d.modelo)) {
        l << r.LinhaBairro + fit(QString(8, u' ') + d.endereco2.left(32), 40)
          << fit(QStringLiteral("I.E....:") + d.ie.left(32), 40);
    } else {
        l << fit(d.endereco2.left(40), 40);
    }
    l << fit(linhaVendedor(d), 40);
    if (!d.placa.isEmpty()) l << linhaPlaca(d);
    return junta(l);
}

void linhasMatricial(const DadosRodape& d, Rodape& r)
{
    LinhasMatricial& m = r.matricial;
    const QString b48(48, u' ');
    m.Vencimentos1 = m.Vencimentos2 = m.Vencimentos3 = m.Vencimentos4 = b48;
    m.LinhaCliente = m.LinhaEndereco = m.LinhaCidadeFone = m.LinhaObs1 = m.LinhaObs2 = b48;
    m.LinhaDocumento = QString(28, u' ');
    bool algum = false;
    // One filled text is enough to replace the blanks; with none of them, even the due dates stay
    // blank.
    for (const QString& t : {d.nome, d.documento, d.endereco, d.endereco2, d.obs1, d.obs2}) algum = algum || !t.isEmpty();
    if (algum) {
        m.Vencimentos1 = ajustaEntradas(r.LinhaParcelas12, 42);
        m.Vencimentos2 = ajustaEntradas(r.LinhaParcelas34, 42);
        m.Vencimentos3 = ajustaEntradas(r.LinhaParcelas56, 42);
        m.Vencimentos4 = fit(r.ParcelasSeguintes, 42);
        m.LinhaCliente = fit(QStringLiteral("Cliente :") +
                                 (QString::number(d.codigoCliente) + QLatin1Char('-') + d.nome.toUpper() + QStringLiteral(" / ") +
                                  d.fantasia).left(80),
                             84);
        m.LinhaDocumento = fit(QStringLiteral("CPF/CNPJ:") + d.documento, 28) + QStringLiteral("    IE/RG: ") +
                           (d.tipoCli != QLatin1String("F") ? d.ieRegistro : d.identidade);
        m.LinhaEndereco = fit(QStringLiteral("Endereco:") + (d.endereco.toUpper() + QStringLiteral(" / ") + d.bairroPesquisa).left(80), 80);
        m.LinhaCidadeFone = fit(d.endereco2.toUpper().left(30) + QStringLiteral(" Fone:") + d.fone1, 48);
        m.LinhaObs1 = fit(QStringLiteral("    Obs.:") + d.obs1.toUpper().left(48), 48);
        // Nine blanks, the length of the "    Obs.:" label, put the second note under the first.
        m.LinhaObs2 = fit(QString(9, u' ') + d.obs2.toUpper().left(48), 48);
    }
}

// The sale's typed texts made safe for the footer (textoDigitado).
DadosRodape seguro(const DadosRodape& original)
{
    // Works on a copy, so the caller's data stays as typed. Cleaning twice changes nothing more,
    // which lets both montaRodape and AjustaMensaConfig call it.
    DadosRodape d = original;
    for (QString* t : {&d.nome, &d.documento, &d.endereco, &d.endereco2, &d.ie, &d.vendedor, &d.obs1, &d.obs2, &d.placa,
                       &d.fantasia, &d.bairro, &d.fone, &d.bairroPesquisa})
        *t = textoDigitado(*t);
    return d;
}

bool digitaCupom(const DadosRodape& d)
{
    return d.permiteDigCupom == QLatin1String("1") || d.permiteDigCupom == QLatin1String("3");
}

} // namespace

QString fit(const QString& texto, int largura)
{
    return AjustaLargura(texto, largura, true);
}

QString textoDigitado(const QString& texto)
{
    static const QRegularExpression quebras(QStringLiteral("[\\r\\n]"));
    // A typed label loses its colon but keeps its letters and case: "cliente:Ana" becomes "cliente
    // Ana", so a name or note does not read like one of the footer's own labels.
    static const QRegularExpression rotulos(QStringLiteral("(CNPJ/CPF|CLIENTE|ENDEREC):"), QRegularExpression::CaseInsensitiveOption);
    QString t = texto;
    // A typed break would otherwise split a footer line and upset the fixed widths.
    t.replace(quebras, QStringLiteral(" "));
    t.replace(rotulos, QStringLiteral("\\1 "));
    return t;
}

QString entradaParcela(int numero, const QDate& vencimento, const vk::Decimal& v)
{
    // The amount is padded to 10 so that entries can be joined without a separator and cut apart
    // again by position. Numbers above 99 take three digits and make the entry 23 wide; parcelas
    // puts those only in ParcelasSeguintes, which is not passed to ajustaEntradas.
    return PreencheZeros(numero, numero > 99 ? 3 : 2) + QLatin1Char(' ') + FormataDataPadrao(QStringLiteral("DD/MM/AA"), vencimento) +
           QLatin1Char(' ') + (valor(v) + QString(10, u' ')).left(10);
}

QString ajustaEntradas(const QString& entradas, int largura)
{
    // The width test ignores blanks at the end, so 44 characters with 4 of them trailing still fit
    // in 40.
    QString util = entradas;
    while (util.endsWith(u' ')) util.chop(1);
    if (util.size() <= largura) return fit(entradas, largura); // only padding is cut
    // Next the padding inside each entry goes. Two entries with amounts of 7 characters need 41
    // columns as they stand but 19 + 1 + 19 = 39 when closed up. With amounts of 8 they still need
    // 41, so at width 40 each gets its own line.
    QStringList partes;
    for (int i = 0; i < entradas.size(); i += kLarguraEntrada) {
        QString e = entradas.mid(i, kLarguraEntrada);
        while (e.endsWith(u' ')) e.chop(1);
        partes << e;
    }
    const QString fechada = partes.join(QLatin1Char(' '));
    if (fechada.size() <= largura) return fit(fechada, largura);
    QStringList linhas;
    for (const QString& p : partes) linhas << fit(p, largura);
    return linhas.join(kCrLf);
}

QString AjustaMensaConfig(const QString& valorLinha, bool resumo, bool aPrazo, const DadosRodape& original, QString& resumoParcelas)
{
    const DadosRodape d = seguro(original);
    // The type is read from the first two characters: "13 (Volte sempre)" is type 13 with the
    // bracketed words as its free text. Without a digit there the type is 0 and no line results.
    const int tipo = SoNumeros(valorLinha.left(2)).toInt();
    QString livre;
    const int abre = valorLinha.indexOf(QLatin1Char('('));
    if (abre >= 0) {
        const int fecha = valorLinha.indexOf(QLatin1Char(')'), abre + 1);
        // Without a closing bracket the free text runs to the end of the line.
        livre = valorLinha.mid(abre + 1, fecha < 0 ? -1 : fecha - abre - 1);
    }
    QString linha;
    switch (tipo) {
    // Types tied to credit stay empty in a cash sale, and an empty linha returns nothing at all,
    // not a blank line.
    case 1: if (aPrazo) linha = fit(QStringLiteral("RECONHECO A VENDA A PRAZO ACIMA CITADA"), 46); break;
    case 2: if (aPrazo) linha = fit(QStringLiteral("Ass.:"), 46); break;
    case 3: linha = fit(QStringLiteral("."), 46); break;
    case 4: linha = fit(QStringLiteral("Cliente:") + QString::number(d.codigoCliente) + QLatin1Char('-') + d.nome, 46); break;
    case 5: linha = fit(QStringLiteral("CNPJ/CPF:") + d.documento + QStringLiteral(" /F:") + d.fone, 46); break;
    case 6: linha = fit(QStringLiteral("Enderec:") + d.endereco, 46); break;
    case 7: linha = fit(d.endereco2, 46); break;
    case 8: linha = fit(QStringLiteral("I.E:") + d.ie, 46); break;
    case 9: linha = fit(QStringLiteral("Vendedor:") + d.vendedor, 46); break;
    case 10: linha = fit(d.obs1, 46); break;
    case 11: linha = fit(d.obs2, 46); break;
    case 12:
        if (resumo && aPrazo) {
            linha = resumoParcelas;
            // Clearing moves the summary into the footer: the caller's ResumoParcelas is then
            // empty, so it does not appear in both places, and a second line of type 12 gives
            // nothing.
            resumoParcelas.clear();
        }
        break;
    case 13: linha = fit(livre, 46); break;
    case 14: if (aPrazo) linha = fit(livre, 46); break;
    case 15: if (aPrazo) linha = QStringLiteral("Saldo devedor: ") + valor(d.saldoDevedor); break;
    case 16:
        if (aPrazo) linha = QStringLiteral("Saldo devedor + compras: ") + valor(d.saldoDevedor + d.valorAPagar);
        break;
    default: break;
    }
    return linha.isEmpty() ? QString() : linha + kCrLf;
}

Rodape montaRodape(const DadosRodape& original)
{
    DadosRodape d = seguro(original);
    Rodape r;
    // Set before a layout runs, since the layouts only read it.
    if (!d.bairro.isEmpty()) r.LinhaBairro = QStringLiteral("Bairro: ") + d.bairro + kCrLf;
    if (d.forma.toUpper() != QLatin1String("VENDA A PRAZO")) {
        const bool algum = !(d.nome.isEmpty() && d.documento.isEmpty() && d.endereco.isEmpty() && d.endereco2.isEmpty());
        // A fixed cash footer with a document or address but no name is printed as "Consumidor";
        // nomeConsumidor tells the caller that the name was put in here.
        if (!d.configurado && algum && d.nome.isEmpty()) {
            d.nome = QStringLiteral("Consumidor");
            d.fantasia.clear();
            r.nomeConsumidor = true;
        }
        r.MensagemRodape = rodapeVista(d, r);
    } else {
        r.VendaAPrazo = true;
        if (d.imprimeParcelas) {
            parcelas(d, r);
            r.MensagemRodape = rodapePrazoComParcelas(d, r);
        } else {
            r.MensagemRodape = rodapePrazoSemParcelas(d, r);
        }
    }
    // Comes after the layout because it reads the instalment groups parcelas left in r; for a cash
    // sale they are empty.
    if (ehUmDosModelos(d.modelo, {ModeloImpressora::Matricial, ModeloImpressora::MatricialDuasVias})) {
        r.temMatricial = true;
        linhasMatricial(d, r);
        r.matricial.LinhaNroCupom = digitaCupom(d) ? fit(QStringLiteral("Nr.Cupom: ") + d.cupomDigitado, 42) : QString();
        r.matricial.TextoItens = d.textoQuantidades;
    }
    if (ehUmDosModelos(d.modelo, {ModeloImpressora::TextoPorta, ModeloImpressora::Texto, ModeloImpressora::NaoFiscal})) {
        // Both texts go in front of the finished footer, so the coupon number, added last, prints
        // first.
        if (d.segundoCaixa)
            r.MensagemRodape = QStringLiteral("Nr. Itens: ") + QString::number(d.itensComCodigo) + QStringLiteral("    Qtds.: ") +
                               d.somaQuantidades.toShortString() + kCrLf + r.MensagemRodape;
        if (digitaCupom(d)) r.MensagemRodape = QStringLiteral("Nr. Cupom: ") + d.cupomDigitado + kCrLf + r.MensagemRodape;
    }
    return r;
}

// ---- copy and delivery receipt ----

QString textoEntrega(const QString& memo, const ClienteEntrega& c)
{
    QString t = memo;
    const std::pair<const char*, QString> marcas[] = {
        {"<NOMECLIENTE>", c.nome}, {"<CNPJCPF>", c.documento}, {"<ENDERECO>", c.endereco},
        {"<CIDADE>", c.cidade},    {"<TELEFONE>", c.telefone},
    };
    // Marks are found in upper or lower case, and an empty customer field simply removes its mark.
    for (const auto& [marca, valorMarca] : marcas) t.replace(QLatin1String(marca), valorMarca, Qt::CaseInsensitive);
    return t;
}

DecisaoCopia decisaoCopia(const AjustesCopia& a, bool vendaAPrazo)
{
    if (!a.cupomAdc) return DecisaoCopia::Nao;
    // A cash sale is asked about or gets no copy; a credit sale is asked about or gets its copy
    // unasked.
    if (!vendaAPrazo) return a.copiaVista ? DecisaoCopia::Perguntar : DecisaoCopia::Nao;
    return a.copiaPrazo ? DecisaoCopia::Perguntar : DecisaoCopia::Sim;
}

QString textoCopiaComItens(int modelo, const QList<ItemCopia>& itens, const vk::Decimal& acrescimo, const vk::Decimal& desconto,
                           const vk::Decimal& devido, const QString& mensagemRodape, const QString& parcelasNfce)
{
    const int w = modeloDoCodigo(modelo) == ModeloImpressora::BematechFiscal ? 40 : 48;
    auto direita = [](const QString& t, int n) { return AjustaLargura(t, n, false); };
    QStringList l;
    l << fit(QStringLiteral("      C O P I A   D E    C U P O M "), 42);
    l << direita(QStringLiteral("Item"), 4) + direita(QStringLiteral("  Codigo"), 12) + fit(QStringLiteral("  Descricao"), 14);
    l << QStringLiteral("Quantidade  Unitario    ST       Sub-Total");
    l << QString(48, u'-');
    for (const ItemCopia& i : itens) {
        // codMercadoria is used when the barcode is empty. apelido is neither cut nor padded,
        // being last on the line.
        l << PreencheZeros(i.nroItem, 3) + QLatin1Char(' ') + fit(i.codBarras.isEmpty() ? i.codMercadoria : i.codBarras, 14) + i.apelido;
        l << direita(vk::dispositivos::textoQuantidade(i.quantidade) + QStringLiteral(" x "), 10) + direita(valor(i.unitario), 10) +
                 QLatin1Char('T') + direita(i.aliquota, 6) + direita(valor(i.subTotal), 20);
    }
    l << QString();
    QString montante;
    if (!acrescimo.isZero()) montante = QStringLiteral("ACRESCIMO") + direita(valor(acrescimo), 34);
    // One line serves both amounts: a discount replaces a surcharge, and with neither the line is
    // blank.
    if (!desconto.isZero()) montante = QStringLiteral(" DESCONTO") + direita(valor(desconto), 34);
    l << fit(montante, w);
    l << fit(QStringLiteral("TOTAL:   ") + direita(valor(devido), 30), w);
    l << QString(w, u'-');
    l << mensagemRodape;
    l << parcelasNfce;
    return junta(l);
}

QString duasVias(const QString& texto)
{
    // The dashes have one blank line before them and two after, provided the text itself ends
    // without a break.
    return texto + kCrLf + kCrLf + QString(40, u'-') + kCrLf + kCrLf + kCrLf + texto;
}

} // namespace vk::frente
