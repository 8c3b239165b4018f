/*
 * Fills the table ETIQUETAMRG with one row per label to be printed on an A4 sheet, and reads it
 * back. montaEtiquetasA4 empties the table, writes placeholders for used positions, then takes
 * each row of the queue ETIQUETAREAD, finds its product and lets linhasDoModelo choose the six
 * text lines for the model. GravadorEtiquetaMrg numbers the rows as it inserts them, and
 * leEtiquetasMrg relies on that number to return them in print order. montaIntervalo fills the
 * same table with plain numbers instead, so each fill discards the one before. The page
 * adjustments are stored separately, in the general configuration.
 */
#include "EtiquetasA4.h"

#include "registers/labels/rules/FilaEtiquetas.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/SqlDireto.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>

namespace vk::etiquetas {

namespace {

// Only the caption is decoded as UTF-8, because it may hold accents; the name and the layout are
// plain identifiers.
ModeloA4 M(const char* nome, const char* legenda, const char* layout, bool ajustado = false, bool tipo = false)
{
    return {QString::fromLatin1(nome), QString::fromUtf8(legenda), QString::fromLatin1(layout), ajustado, tipo};
}

} // namespace

// The list of models, built at the first call and kept until the program ends, so the pointers
// modeloA4 hands out stay valid. Several models share a layout and differ only in the text lines:
// edt96eti and edt96_Red both print on TqrpEtiqueta96.prnEtiqueta. The name is what linhasDoModelo
// compares, so renaming an entry here without changing it there sends the model to the default
// lines.
const std::vector<ModeloA4>& modelosA4()
{
    static const std::vector<ModeloA4> modelos{
        M("edt44eti", "44 Etiquetas", "TqrpEtiqueta44.prnEtiqueta", true),
        M("edt96eti", "96 Etiquetas", "TqrpEtiqueta96.prnEtiqueta", true),
        M("edt96_Red", "96 Etiquetas cod_reduzido", "TqrpEtiqueta96.prnEtiqueta", true),
        M("rdEtiqOstrevin", "96 Etiquetas - Ostrevin", "TqrpEtiqueta96.prnEtiquetaOstrevin"),
        M("rdEtiqPlenquist", "96 Etiquetas - Plenquist", "TqrpEtiqueta96.prnEtiquetaOstrevin"),
        M("rdEtiq256", "96 Etiquetas ( Barras / nome )", "TqrpEtiquetasFendralix.prnEtiqueta256"),
        M("edt96_Ref_vlr", "96 Etiquetas - Referencia + valor", "TqrpEtiquetasFendralix.prnEtiq96RefVlr"),
        M("edt96_Ref_vlr_cod", "96 Etiquetas - Referencia + valor + codigo", "TqrpEtiquetasFendralix.prnEtiq96RefVlrCod"),
        M("edt3c", "3 Colunas", "TqrpEtiqueta3c.prnEtiqueta"),
        M("edt3C_Quorra", "33 Etiquetas", "TqrpEtiqueta3c_Quorra.prnEtiqueta"),
        M("edt30QZ", "33 Etiquetas - QZ", "TqrpEtiqueta3c_Quorra.prnEtiqueta"),
        M("edt33_Belmorra", "33 Etiquetas - Belmorra", "TqrpEtiqueta3c_Quorra.prn33Belmorra"),
        M("edtZKW", "27 Etiquetas", "TqrpEtiqueta3zkw.prnEtiquetazkw"),
        M("edt27Mod2", "27 Etiquetas - modelo 2", "TqrpEtiqueta3zkw.prnEtiqueta27"),
        M("edt27Mod3", "27 Etiquetas - modelo 3", "TqrpEtiqueta3zkw.prnEtiqueta27_3"),
        M("edt27Mod3_par", "27 Etiquetas - modelo 3 ( div Parcelas )", "TqrpEtiqueta3zkw.prnEtiqueta27_Par"),
        M("edtPo", "14 Etiquetas 2 colunas", "TqrpEtiqueta2c.prnEtiqueta2"),
        M("edtEtiquetaGondola", "Etiquetas para gondolas", "TqrpEtiqueta2c.prnEtiqGondola"),
        M("edtEtiquetaGondola_referencia", "Etiquetas para gondolas - c/ Referencia", "TqrpEtiqueta2c.prnEtiqGondola_referencia"),
        M("rdEtiquetaQuib", "21 Etiquetas - Quib Tarnava", "TqrpEtiquetasFendralix.prnEtiquetaQuib"),
        M("edt65eti", "65 Etiquetas com preço", "TqrpEtiqueta65.prnEtiqueta", true, true),
        M("edt65eti2", "65 Etiquetas sem preço", "TqrpEtiqueta65_2.prnEtiqueta", true, true),
        M("edt65Etiq_mod2", "65 Etiquetas com preço - 2", "TqrpEtiqueta65_Mod2.prnEtiqueta", true, true),
        M("edt65_Trelvinha", "65 Etiquetas - Trelvinha", "TqrpEtiqueta65_Mod2.prnEtiqueta", true, true),
        M("edt65_xqm", "65 Etiquetas - XQM", "TqrpEtiqueta65_XQM.prnEtiqueta"),
        M("edt65_Lumbrae", "65 Etiquetas - Lumbrae", "TqrpEtiqueta65_Lumbrae.prnEtiqueta"),
        M("rdHospVeltrano", "30 Etiquetas - Hospital Veltrano", "TqrpEtiqueta65_XQM.prnEtiquetaVeltrano"),
        M("edt30Etiq", "30 Etiquetas só números", "TqrpEtiqueta30N.prnEtiqueta"),
        M("edt30EtiqLetras", "30 Etiquetas números e letras", "TqrpEtiqueta30.prnEtiqueta"),
        M("edt30Etiq_Ref", "30 Etiquetas sem preço", "TqrpEtiqueta30.prnEtiqueta"),
        M("edt30EtiGorvaldo", "30 Etiquetas Gorvaldo", "TqrpEtiqueta30.prnEtiGorvaldo"),
        M("edt60EtiqLetras", "60 Etiquetas números e letras", "TqrpEtiqueta60.prnEtiqueta"),
        M("edt60Etiq_2", "60 Etiquetas - mod 2", "TqrpEtiqueta60.prnEtiqueta2"),
        M("edtEtiquetasJorvo", "40 Etiquetas", "TqrpEtiquetaJorvo.prnEtiqueta"),
        M("edtEtiquetas5col", "25 Etiquetas", "TqrpEtiqueta5col.prnEtiqueta"),
        M("edt10_etiq", "10 Etiquetas - Varsotel", "TqrpEtiqueta10_Varsotel.prnEtiquetaOS"),
        M("edtEtiqSorvello", "Etiquetas - Sorvello", "TqrpEtiqueta10_Varsotel.prnModeloSorvello"),
    };
    return modelos;
}

// Finds a model by name, ignoring case and outer blanks; an unknown name gives a null pointer,
// which the caller must test.
const ModeloA4* modeloA4(const QString& nome)
{
    const QString n = nome.trimmed().toLower();
    for (const ModeloA4& m : modelosA4())
        if (m.nome.toLower() == n)
            return &m;
    return nullptr;
}

QString codigoPreenchido(qint64 codigo)
{
    const QString t = QString::number(codigo);
    // Takes the smallest of these widths that holds the number: 7 becomes 07, 123 becomes 0123 and
    // 12345 becomes 012345. Nine digits or more are returned as they are.
    for (int largura : {2, 4, 6, 8})
        if (t.size() <= largura)
            return PreencheZeros(codigo, largura);
    return t;
}

// Works out the values that several models share, then one branch places them in the six lines. It
// touches no table: the product, the queue row and the supplier name come from montaEtiquetasA4,
// and p is empty when the product no longer exists.
EtiquetaMrg linhasDoModelo(const QString& modelo, const QVariantMap& p, const QVariantMap& fila, const QString& fornecedor,
                           const OpcoesA4& o)
{
    const QString m = modelo.toLower();
    // Case is ignored but blanks are not trimmed, unlike in modeloA4, so the caller must pass a
    // clean name.
    const auto is = [&](const char* nome) { return m == QString::fromLatin1(nome).toLower(); };
    const QString codRed = textoDe(p, "COD_RED");
    const QString nome = textoDe(p, "NOM_MER");
    const vk::Decimal venda = decimalDe(p, "VLR_VEN");
    // The option empties the price for these two models only. Both have no branch of their own and
    // take the default lines, where preco stands fourth.
    const bool semPreco = o.semPreco30ou33 && (is("edt3C_Quorra") || is("edt30Etiq"));
    const QString preco = semPreco ? QString() : formata(QStringLiteral("R$ #0.00"), venda);
    // For edt3C_Quorra the place of the reference shows DATA_CAD.
    const QString ref = is("edt3C_Quorra") ? textoDe(p, "DATA_CAD") : textoDe(p, "REF_MER");
    const QString barrasFila = textoDe(fila, "BARRAS");
    const QString barrasProduto = textoDe(p, "COD_BAR");
    // The same format as preco, but not subject to semPreco30ou33.
    const QString reais = formata(QStringLiteral("R$ #0.00"), venda);
    // An empty code has to stay empty: converted to a number it would be 0 and print as 00.
    const QString padded = codRed.isEmpty() ? QString() : codigoPreenchido(codRed.toLongLong());

    EtiquetaMrg e;
    // The arguments follow the columns LINHA1 to LINHA6, so their order decides where each text
    // lands in the layout.
    auto linhas = [&](QString a, QString b, QString c, QString d, QString f, QString g) {
        e.linhas = {a, b, c, d, f, g};
    };
    // The first match wins, and a model without a branch gets the default lines at the end. The
    // two branches that cut the name at 20 put characters 1 to 20 in the third line and 21 to 40
    // in the sixth; a 45-character name loses its last five.
    if (is("edtEtiqSorvello"))
        linhas(nome, textoDe(p, "REF_MER"), codRed, textoDe(p, "LOC_MER"), textoDe(p, "APLICACAO"), textoDe(p, "APLICACAO2"));
    else if (is("edt96_Red"))
        linhas(codRed, codRed, nome, preco, ref, {});
    else if (is("rdEtiqOstrevin"))
        linhas(codRed, barrasProduto, nome.left(20), preco, ref, nome.mid(20, 20));
    else if (is("rdEtiqPlenquist"))
        linhas(codRed, barrasProduto, nome.left(20), {}, ref, nome.mid(20, 20));
    else if (is("edt65_xqm"))
        linhas(QStringLiteral("LT:") + textoDe(fila, "NRO_LOTE") + QStringLiteral(" Val:") + textoDe(fila, "VAL_LOTE"), barrasFila, nome,
               o.farmaceutico, {}, {});
    else if (is("rdHospVeltrano"))
        linhas(QStringLiteral("Val:") + textoDe(fila, "VAL_LOTE") + QStringLiteral("   Lote:") + textoDe(fila, "NRO_LOTE"), barrasFila, nome,
               o.farmaceutico, QStringLiteral("Cod: ") + codRed, {});
    else if (is("edt65_Lumbrae"))
        linhas(QStringLiteral("Ref: ") + textoDe(p, "REF_MER"), padded, nome, QStringLiteral("Tam: ") + textoDe(p, "COMPLEMENTO_NOME"), {}, {});
    else if (is("edt65_Trelvinha"))
        linhas({}, padded, nome, reais, {}, {});
    else if (is("edt30QZ") || is("edt33_Belmorra"))
        linhas({}, barrasProduto, nome.left(60), reais, codRed, {});
    else if (is("edt30Etiq_Ref"))
        linhas(codRed, barrasFila, nome, QStringLiteral("Red: ") + codRed, ref, {});
    else if (is("edt10_etiq")) {
        // The only model that uses fornecedor, which montaEtiquetasA4 looks up for this name
        // alone. GARANTIA is printed as days here, while edt27Mod3_par reads the same column as a
        // number of instalments.
        const vk::Decimal peso = decimalDe(p, "PESO_LIQ");
        linhas(nome, barrasFila,
               QStringLiteral("Peso Liquido: ") + peso.normalized().toString() + QStringLiteral(" g") + QStringLiteral("       ") + reais,
               QStringLiteral("Data de Embalagem: ") + o.hoje.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("       Validade: ") +
                   textoDe(p, "GARANTIA") + QStringLiteral(" dias"),
               QStringLiteral("Fornecido por: ") + fornecedor,
               QStringLiteral("CNPJ: ") + o.empresaCnpj + QStringLiteral("   Fone: ") + o.empresaFone);
    } else if (is("rdEtiquetaQuib")) {
        linhas(o.empresaNome, codRed, nome, barrasFila, textoDe(p, "DATA_CAD"), textoDe(p, "APLICACAO"));
        // The memo is filled by this model only. It suits long text because the insert cuts the
        // six lines at 70 characters but not the memo.
        e.memo = textoDe(p, "SIMILARES");
    } else if (is("edtEtiquetaGondola_referencia"))
        linhas(codRed, barrasFila, nome, textoDe(p, "REF_MER"), textoDe(p, "REF_MER"),
               o.venda2 ? formata(QStringLiteral("R$ #0.00"), decimalDe(p, "VLR_VEN_2")) : QString());
    else if (is("edt96_Ref_vlr"))
        linhas(codRed, barrasFila, nome, textoDe(p, "REF_MER"), ref, preco);
    else if (is("edt96_Ref_vlr_cod"))
        linhas(codRed, barrasFila, nome, QStringLiteral("Ref: ") + textoDe(p, "REF_MER"), ref, preco);
    else if (is("edt30EtiGorvaldo"))
        linhas(codRed, barrasFila, nome, textoDe(p, "REF_MER"), o.firma, preco);
    else if (is("edt27Mod3_par")) {
        // GARANTIA is the number of instalments here.
        const vk::Decimal vezes = decimalDe(p, "GARANTIA");
        // The test avoids a division by zero; a product without price or instalments shows an
        // instalment of zero. Otherwise 100.00 in 3 gives 33.3333, kept to four decimals and
        // reduced to two by the format.
        const vk::Decimal parcela = venda.isZero() || vezes.isZero() ? vk::Decimal() : venda.divide(vezes, 4);
        QString textoParcela = formata(QStringLiteral("R$ #0.00"), parcela);
        textoParcela.replace(QLatin1Char('.'), QLatin1Char(','));
        linhas(codRed, barrasFila, nome, preco, QString::fromUtf8("até ") + textoDe(p, "GARANTIA") + QStringLiteral("x "), textoParcela);
    } else
        linhas(codRed, barrasFila, nome, preco, ref, {});
    return e;
}

// INSERTFILE takes a flat list in which each column name is followed by its value, so entries must
// be added in pairs.
void GravadorEtiquetaMrg::InsertEtiquetaMrg(const EtiquetaMrg& e)
{
    QStringList pares;
    // The array counts from 0 and the columns from 1: linhas[0] goes to LINHA1. Texts longer than
    // 70 characters lose their end.
    for (int i = 0; i < 6; ++i)
        pares << QStringLiteral("LINHA%1").arg(i + 1) << e.linhas[size_t(i)].left(70);
    pares << QStringLiteral("CT_LIN") << QString::number(m_ctLin);
    if (!e.memo.isEmpty())
        pares << QStringLiteral("MEMO1") << e.memo;
    m_api.INSERTFILE(QStringLiteral("ETIQUETAMRG"), pares); // commas to points, quotes to blanks, empty left null
    // Raised after every row, placeholders included. A fill must use one writer from start to end,
    // since the number lives in the object and the read sorts by it.
    ++m_ctLin;
}

// Returns the number of rows written, placeholders included: 3 used positions and two queue rows
// of 5 and 2 labels give 10.
int montaEtiquetasA4(TdtmAplicativo& api, const QString& modelo, int brancas, const OpcoesA4& opcoes, const QString& ordemFila)
{
    vk::dados::executaSql(api, QStringLiteral("delete from ETIQUETAMRG"));
    GravadorEtiquetaMrg gravador(api);
    // Placeholders fill the positions already used on a partly used sheet.
    EtiquetaMrg branca;
    branca.linhas = {QStringLiteral("0"), QStringLiteral("0000"), QStringLiteral("em Branco"), QStringLiteral("0"), QStringLiteral("0"), {}};
    // They must go in first, since position on the sheet follows insertion order: with 4
    // placeholders the first real label is the fifth.
    for (int i = 0; i < brancas; ++i)
        gravador.InsertEtiquetaMrg(branca);

    static const QStringList ordens{QStringLiteral("CODIGO"), QStringLiteral("BARRAS"), QStringLiteral("NOME")};
    // A column name cannot be bound as a parameter, so it is joined to the query text. Only the
    // three names in the list get that far; any other request sorts by NOME.
    const QString ordem = ordens.contains(ordemFila.toUpper()) ? ordemFila.toUpper() : QStringLiteral("NOME");
    vk::db::Query fila(api.mainDb, &api.mainTx);
    fila.setSql(QStringLiteral("select * from ETIQUETAREAD order by ") + ordem);
    vk::db::Query produto(api.mainDb, &api.mainTx);
    produto.setSql(QStringLiteral("select * from MERCADORIAS where COD_RED = :c"));
    vk::db::Query fornecedor(api.mainDb, &api.mainTx);
    fornecedor.setSql(QStringLiteral("select NOME from FORNECEDORES where CODIGO = :c"));
    int escritas = brancas;
    // The other models ignore the supplier, so they are spared one more query for each queue row.
    const bool comFornecedor = modelo.compare(QLatin1String("edt10_etiq"), Qt::CaseInsensitive) == 0;
    for (fila.Open(); !fila.Eof(); fila.Next()) {
        const QVariantMap f = linhaDaConsulta(fila);
        // A queue row whose quantity comes to no labels is skipped before the product is looked
        // up.
        const int n = etiquetasFolha(f.value(QStringLiteral("QUANTIDADE")).value<vk::Decimal>());
        if (n <= 0)
            continue;
        // The same query object runs again for each queue row with a new code. The row is copied
        // into p before Close, so the fields remain usable afterwards.
        produto.setParam(QStringLiteral("c"), f.value(QStringLiteral("CODIGO")).toInt());
        produto.Open();
        const QVariantMap p = produto.Eof() ? QVariantMap() : linhaDaConsulta(produto); // a product gone prints empty fields
        produto.Close();
        QString nomeFornecedor;
        if (comFornecedor && !p.isEmpty()) {
            fornecedor.setParam(QStringLiteral("c"), p.value(QStringLiteral("COD_FOR")).toInt());
            fornecedor.Open();
            if (!fornecedor.Eof())
                nomeFornecedor = fornecedor.Fields(0).AsString();
            fornecedor.Close();
        }
        // The lines are worked out once and inserted n times; the copies differ only in their
        // running number.
        const EtiquetaMrg e = linhasDoModelo(modelo, p, f, nomeFornecedor, opcoes);
        for (int i = 0; i < n; ++i)
            gravador.InsertEtiquetaMrg(e);
        escritas += n;
    }
    fila.Close();
    return escritas;
}

// Fills the table with the numbers from inicial to final, each repeated multiplicador times in a
// row: 7 to 8 with 2 copies gives 0007, 0007, 0008, 0008. When inicial is above final no row is
// written and the result is still true.
bool montaIntervalo(TdtmAplicativo& api, int inicial, int final, int multiplicador)
{
    vk::dados::executaSql(api, QStringLiteral("delete from ETIQUETAMRG"));
    // The table has already been emptied at this point, so a refused interval leaves no labels
    // from an earlier fill.
    if (multiplicador <= 0 || inicial <= 0 || final <= 0)
        return false;
    GravadorEtiquetaMrg gravador(api);
    for (int n = inicial; n <= final; ++n) {
        EtiquetaMrg e;
        // Only the second line is used. Numbers below 10000 get four digits and the rest six, so
        // 9999 is followed by 010000.
        e.linhas[1] = PreencheZeros(n, n < 10000 ? 4 : 6);
        for (int i = 0; i < multiplicador; ++i)
            gravador.InsertEtiquetaMrg(e);
    }
    return true;
}

// Returns the rows of the last fill, placeholders and copies included, as one entry per label.
std::vector<EtiquetaMrg> leEtiquetasMrg(TdtmAplicativo& api)
{
    std::vector<EtiquetaMrg> v;
    vk::db::Query q(api.mainDb, &api.mainTx);
    // Insertion order is the running number's.
    q.setSql(QStringLiteral("select LINHA1, LINHA2, LINHA3, LINHA4, LINHA5, LINHA6, MEMO1 from ETIQUETAMRG order by CT_LIN"));
    for (q.Open(); !q.Eof(); q.Next()) {
        EtiquetaMrg e;
        // The select lists the six lines first and the memo seventh, which is what these positions
        // depend on.
        for (int i = 0; i < 6; ++i)
            e.linhas[size_t(i)] = q.Fields(i).AsString();
        e.memo = q.Fields(6).AsString();
        v.push_back(std::move(e));
    }
    q.Close();
    return v;
}

// Reads a page adjustment, which may be negative. The two signs follow different rules: after a
// leading minus only the digits count, so "- 12 mm" gives -12 and a lone "-" gives 0, while
// without it the whole text must be a number.
int diferencaA4(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.startsWith(QLatin1Char('-'))) {
        QString digitos;
        for (QChar c : t)
            if (c.isDigit())
                digitos += c;
        return digitos.isEmpty() ? 0 : -digitos.toInt();
    }
    bool ok = false;
    // The added zero makes an empty text read as 0 and changes no other number: "5" becomes 05,
    // still 5. "12 mm" and "+5" fail and raise the conversion error.
    const int n = (QStringLiteral("0") + t).toInt(&ok);
    if (!ok)
        throw vk::core::ConversionError(QStringLiteral("'%1' não é um valor inteiro válido").arg(t).toStdString());
    return n;
}

// An empty stored value reads as 0, and one that diferencaA4 rejects raises its error to the
// caller, so no partly read set is returned.
AjustesA4 lerConfigA4(ConfigGeralStore& config)
{
    AjustesA4 a;
    a.altPag = diferencaA4(config.Busca_Valor_Referencia(QStringLiteral("format_edtAltPag")));
    a.larPag = diferencaA4(config.Busca_Valor_Referencia(QStringLiteral("format_edtLarPag")));
    a.altEti = diferencaA4(config.Busca_Valor_Referencia(QStringLiteral("format_edtAltEti")));
    a.modelo = diferencaA4(config.Busca_Valor_Referencia(QStringLiteral("format_edtModEti")));
    return a;
}

void gravaConfigA4(ConfigGeralStore& config, const AjustesA4& a)
{
    // The keys must be the same four that lerConfigA4 reads. Plain decimal text survives the way
    // back through diferencaA4, negatives included: -3 is stored as "-3" and read as -3.
    config.Grava_Valor_Referencia(QStringLiteral("format_edtAltPag"), QString::number(a.altPag));
    config.Grava_Valor_Referencia(QStringLiteral("format_edtLarPag"), QString::number(a.larPag));
    config.Grava_Valor_Referencia(QStringLiteral("format_edtAltEti"), QString::number(a.altEti));
    config.Grava_Valor_Referencia(QStringLiteral("format_edtModEti"), QString::number(a.modelo));
}

} // namespace vk::etiquetas
