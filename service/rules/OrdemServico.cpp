/*
 * Saves and loads a service order with its product, service and extra lines, moves stock to match,
 * and hands out order numbers. GravaOrdem drives the save: it checks the input, recomputes the
 * totals, then writes header, product lines with stock, and the other lines in one transaction.
 * The Ordem object carries the status and markers found at load, and the stock step compares them
 * with what is being saved, so CarregaOrdem and a successful save must both leave them in step
 * with the database. Numbers are fetched and given back on separate paths outside that
 * transaction.
 */
#include "OrdemServico.h"

#include <core/negocio/NumerosTomados.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/Contexto.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmClientes.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/db/Database.h>

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <sales/invoices/rules/RegistroNota.h>

namespace vk::os {

using vk::Decimal;

namespace {

// The tag under which given-back order numbers are kept. BuscaNumeroOs and ReporNumeroOs must use
// the same tag, with 99 and 999, or returned numbers would not be found again.
const QString kRepositorio = QStringLiteral("NR_OS");

Decimal r2(const Decimal& v)
{
    return v.round(2, vk::Rounding::HalfAwayFromZero);
}

// An invalid date becomes a null variant, which chaveValor sees as empty and an INSERT of the
// header leaves out.
QVariant data(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// Without a configuration store the setting counts as off.
bool ligado(ConfigGeralStore* c, const char* chave)
{
    return c && TextoParaBooleano(c->Busca_Valor_Referencia(QLatin1String(chave)));
}

// The customer's name as the register holds it, active customers only (empty when none).
QString nomeDoCliente(const Contexto& ctx, int codigo)
{
    // Zero and negative codes mean no customer, so no lookup is made.
    if (codigo <= 0) return {};
    if (TdtmClientes* c = ctx.atual(&Contexto::clientes)) {
        if (c->SelectCliente(codigo, QStringLiteral("A"))) return c->qryCliente->FieldByName(QStringLiteral("NOME")).AsString();
        // An open customer module has the last word: when it finds no active customer, the
        // receivables module below is not tried.
        return {};
    }
    if (TdtmReceber* r = ctx.atual(&Contexto::receber))
        return r->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c AND ATIVO = 'A'"), {{QStringLiteral("c"), codigo}},
                                QStringLiteral("NOME"))
            .value(QStringLiteral("NOME"))
            .toString();
    return {};
}

// Runs one statement on the main transaction, so it stands or falls with the rest of the save. A
// DbError raised here is left to travel up to GravaOrdem, which restores the order.
void executa(TdtmAplicativo& m, const QString& sql, const QVariantMap& p)
{
    vk::db::Query q(m.mainDb, sql, p, &m.mainTx);
    q.ExecSQL();
}

} // namespace

QString textoStatus(int status)
{
    switch (status) {
    case Orcamento: return QString::fromUtf8("1 - Orçamento");
    case EmServico: return QString::fromUtf8("2 - Em serviço");
    case Pronta: return QStringLiteral("3 - Pronto");
    case Faturada: return QStringLiteral("4 - Faturada");
    case GarantiaAndamento: return QStringLiteral("5 - Garantia andamento");
    // Any value outside the five cases above takes this label, so a new status needs its own case.
    default: return QStringLiteral("6 - Garantia pronta");
    }
}

// Recomputes product subtotals from quantity and unit price, rounded to cents with halves away
// from zero: 3 x 1.335 = 4.005 becomes 4.01. Lines without a product code keep their subtotal. It
// has to run before somaOrdem, which adds the stored subtotals and does not multiply again.
void ajustaSubTotal(Ordem& ordem)
{
    for (LinhaProduto& l : ordem.produtos)
        if (l.codMer > 0) l.subTotal = l.quantidade.multiply(l.unitario, 2, vk::Rounding::HalfAwayFromZero);
}

// Adds up the subtotals by kind of line. Product lines without a code are left out, as GravaItens
// does not store them either.
Totais somaOrdem(const Ordem& ordem)
{
    Totais t;
    for (const LinhaServico& s : ordem.servicos) t.servicos += s.subTotal;
    for (const LinhaDiversos& d : ordem.diversos) t.diversos += d.subTotal;
    for (const LinhaProduto& p : ordem.produtos)
        if (p.codMer > 0) t.produtos += p.subTotal;
    // descAcre is signed, so a negative value lowers the total: products 100.00, services 50.00,
    // extras 10.00 and descAcre -5.00 give 155.00.
    t.ordem = ordem.cab.descAcre + t.diversos + t.servicos + t.produtos;
    return t;
}

// Returns the message of the first check that fails, or an empty text when the order may be saved.
// It touches no database, so GravaOrdem calls it before opening the operation.
QString podeGravar(const Ordem& ordem)
{
    if (ordem.cab.codCli <= 0) return kClienteNaoInformado;
    if (!ordem.cab.dataEntrada.isValid()) return kDataNaoInformada;
    // The three readings go through the same range check, each paired with the field name its
    // message shows.
    for (const auto& [campo, km] : {std::pair{QStringLiteral("Km"), qint64(ordem.cab.km)},
                                    std::pair{QString::fromUtf8("Km saída"), qint64(ordem.cab.kmSaida)},
                                    std::pair{QStringLiteral("Km rodado"), qint64(ordem.cab.kmRodado)}})
        if (const QString m = kmImplausivel(campo, km); !m.isEmpty()) return m;
    return {};
}

// Empty means plausible. Both ends of the range are accepted, so 0, which is also what an unfilled
// reading holds, passes.
QString kmImplausivel(const QString& campo, qint64 km)
{
    if (km >= 0 && km <= kKmMaximo) return {};
    // The Brazilian locale groups the digits with dots, so 12345678 is shown as 12.345.678, in the
    // style of the limit in the text.
    return QString::fromUtf8("O campo \"%1\" não aceita %2 km: um hodômetro marca de 0 a 9.999.999 km. Confira o valor digitado.")
        .arg(campo, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(km));
}

// Gives the signed stock movement of one product: positive returns goods to stock, negative takes
// them out. A status above 1 means the goods are out. With jaFora 5 and naOrdem 3, going from 2 to
// 2 gives 2, from 1 to 2 gives -3, and from 2 to 1 gives 5.
Decimal variacaoEstoque(int statusCarregado, int statusGravar, const Decimal& jaFora, const Decimal& naOrdem)
{
    const bool antes = statusCarregado > 1;
    const bool depois = statusGravar > 1;
    Decimal q;
    if (antes && depois) q = jaFora - naOrdem;
    else if (depois) q = Decimal() - naOrdem;
    else if (antes) q = jaFora;
    // When neither status is above 1, q is still zero here and nothing moves. Three decimals keep
    // fractional quantities.
    return q.round(3, vk::Rounding::HalfAwayFromZero);
}

// Builds the stored picture's path from the order number and the extension of the chosen file:
// order 57 with "frente.v2.jpg" gives Fotos/OS/OS57.jpg under the program folder. The text after
// the last dot counts, and one order has one picture name per extension.
QString arquivoFotoDaOrdem(const QString& pastaPrograma, int ordem, const QString& imagem)
{
    const QString nome = QFileInfo(imagem).fileName();
    const int ponto = nome.lastIndexOf(QLatin1Char('.'));
    const QString ext = ponto >= 0 ? nome.mid(ponto + 1) : QString();
    return QDir(pastaPrograma).filePath(QStringLiteral("Fotos/OS/OS") + QString::number(ordem) + QLatin1Char('.') + ext);
}

// Reads the two switches once, so that a save works with the same settings from start to end.
AjustesOrdem AjustesOrdem::doContexto(const Contexto& ctx)
{
    AjustesOrdem a;
    ConfigGeralStore* c = ctx.atual(&Contexto::config);
    a.vlrUnitZero = ligado(c, "chkVlrUnit_0_OS");
    a.veiculoEmpresa = ligado(c, "chkVerVeiculoEmp");
    return a;
}

// ---- the header ----

namespace {

// Workshop model: a vehicle the order names that no register row has is registered for the
// order's customer, with the next code after the highest one.
int registraVeiculo(TdtmAplicativo& m, const Ordem& o)
{
    const Cabecalho& c = o.cab;
    QVariantMap achado;
    if (c.placa.trimmed().isEmpty()) {
        // With neither plate nor name there is nothing to identify a vehicle by, so none is
        // registered.
        if (c.nomVei.trimmed().isEmpty()) return 0;
        // The search text is cut to the same 50 characters the INSERT below stores. With the full
        // text a longer name would not match its own row and would be registered again on the next
        // save. The plate search does the same with 7.
        achado = m.primeiraLinha(QStringLiteral("VEICULOS_CLI"), QStringLiteral("COD_CLI = :c AND DESC_VEI = :d"),
                                 {{QStringLiteral("c"), c.codCli}, {QStringLiteral("d"), c.nomVei.left(50)}}, QStringLiteral("COD_VEI"));
    } else {
        achado = m.primeiraLinha(QStringLiteral("VEICULOS_CLI"), QStringLiteral("PLACA_VEI = :p"), {{QStringLiteral("p"), c.placa.left(7)}},
                                 QStringLiteral("COD_VEI"));
    }
    // Zero means nothing new was registered, not that the vehicle is unknown; the caller then
    // keeps the vehicle code the order already has.
    if (!achado.isEmpty()) return 0;
    // COALESCE makes the first code 1 when the table is empty. The query runs on the save's
    // transaction, like the INSERT that uses the code.
    vk::db::Query q(m.mainDb, QStringLiteral("SELECT COALESCE(MAX(COD_VEI), 0) + 1 FROM VEICULOS_CLI"), {}, &m.mainTx);
    q.Open();
    const int codigo = q.Fields(0).AsInteger();
    q.Close();
    QString digitosAno;
    for (QChar ch : c.ano)
        if (ch.isDigit()) digitosAno += ch;
    // Nine digits at most keep the number within an int, whose limit has ten. A year field without
    // digits is stored as null.
    const QVariant ano = digitosAno.isEmpty() ? QVariant() : QVariant(digitosAno.left(9).toInt());
    // Some fields land in columns of another name: nroSerie goes to COR_VEI and marca to COMB_VEI.
    // The one year value fills both ANO_FAB and ANO_MOD.
    executa(m,
            QStringLiteral("INSERT INTO VEICULOS_CLI (COD_VEI, COD_CLI, DESC_VEI, PLACA_VEI, COR_VEI, COMB_VEI, ANO_FAB, ANO_MOD, MOTOR, "
                           "CHASSI, MODELO, FROTA) VALUES (:v, :c, :d, :p, :cor, :comb, :a, :a, :mot, :ch, :mod, :fr)"),
            {{QStringLiteral("v"), codigo}, {QStringLiteral("c"), c.codCli}, {QStringLiteral("d"), c.nomVei.left(50)},
             {QStringLiteral("p"), c.placa.left(7)}, {QStringLiteral("cor"), c.nroSerie.left(15)}, {QStringLiteral("comb"), c.marca.left(15)},
             {QStringLiteral("a"), ano}, {QStringLiteral("mot"), c.motor.left(30)}, {QStringLiteral("ch"), c.chassi.left(20)},
             {QStringLiteral("mod"), c.modelo.left(20)}, {QStringLiteral("fr"), c.frota.left(20)}});
    return codigo;
}

} // namespace

namespace {

// A value as a comparable text: null and an empty text alike, numbers by value, dates by day.
QString chaveValor(const QVariant& v)
{
    // The first letter of a key marks its kind, so the text "5" and the number 5 stay different,
    // and a text "~" becomes "s~" and is not taken for null.
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) return QStringLiteral("~");
    if (v.typeId() == QMetaType::QString) return QStringLiteral("s") + v.toString();
    if (v.typeId() == QMetaType::QDate) return QStringLiteral("d") + v.toDate().toString(Qt::ISODate);
    if (const auto d = decimalOf(v)) return QStringLiteral("n") + d->toShortString();
    return QStringLiteral("?") + v.toString();
}

} // namespace

// Compares by key rather than by variant, so a null on one side equals an empty text on the other
// and does not cause a needless write.
bool mesmoValor(const QVariant& novo, const QVariant& gravado)
{
    return chaveValor(novo) == chaveValor(gravado);
}

// Writes the header row: INSERT for a new order, UPDATE otherwise. It also changes the order
// handed in (statusCarregado, the vehicle code) and fills r with the picture path and new vehicle
// code. When gravado is given, columns equal to it are left out of the UPDATE; without it the full
// set is written.
void GravaOrdemServico(Operacao& op, TfrmFuncoesAplicativo& funcoes, Ordem& o, const AjustesOrdem& ajustes, const Totais& t,
                       OrdemGravada& r, const QVariantMap& extras, const QVariantMap* gravado)
{
    TdtmAplicativo& m = op.aplicativo();
    const QString n = QString::number(o.codOrdem);
    if (o.nova) {
        funcoes.GravaLog_Geral(QStringLiteral("O.S.G.I."), QStringLiteral("Append ") + n, false);
        // A new order has nothing out of stock yet. GravaItens reads this value afterwards, which
        // is one reason the header is written first.
        o.statusCarregado = 0;
    } else {
        funcoes.GravaLog_Geral(QStringLiteral("O.S.G.A."), QStringLiteral("Edit ") + n, false);
    }
    // This is a reference, so the vehicle code set on o.cab further down is seen through c as
    // well.
    const Cabecalho& c = o.cab;
    const bool mecanica = o.modelo != kAssistencia;
    if (mecanica) {
        const int novo = registraVeiculo(m, o);
        if (novo > 0) {
            o.cab.codVeiculo = novo;
            r.codVeiculoNovo = novo;
        }
    }
    QDate fechamento = c.dataFechamento;
    // An order that first reaches status 3 or higher without a closing date gets today's: loaded 2
    // and saved 3 is stamped. Loaded 3 and saved 3 is not, so a later save does not invent a date.
    if (!fechamento.isValid() && o.statusGravar > 2 && o.statusCarregado < 3) fechamento = QDate::currentDate();
    // The path is only worked out here; GravaOrdem copies the file after the commit. "NAO" is the
    // stored mark for an order without a picture, and CarregaOrdem turns it back into an empty
    // text.
    r.foto = o.arquivoFoto.isEmpty() ? QStringLiteral("NAO") : arquivoFotoDaOrdem(o.pastaPrograma, o.codOrdem, o.arquivoFoto);
    // Four fields share the ACESS_ORD column, one per line. CarregaOrdem splits them by position,
    // so the order and the separator must stay the same in both places.
    const QString acessorios = QStringList{c.chassi, c.condPagto, c.garantia, c.ano}.join(QStringLiteral("\r\n"));

    // Texts are cut to a fixed length where one is given. COD_MEC3 and VLR_MEC3 hold fixed markers
    // instead of a mechanic and a value: they record that this save handles the stock, and
    // GravaItens looks for them the next time the order is saved.
    QVariantMap v{
        {QStringLiteral("COD_ORD"), o.codOrdem},
        {QStringLiteral("COD_CLI"), c.codCli > 0 ? QVariant(c.codCli) : QVariant()},
        {QStringLiteral("NOM_CLI"), nomeDoCliente(op.contexto(), c.codCli).left(40)},
        {QStringLiteral("NOM_VEI"), c.nomVei.left(30)},
        {QStringLiteral("MODELO"), c.modelo.left(50)},
        {QStringLiteral("MARCA"), c.marca.left(30)},
        {QStringLiteral("NRO_SERIE"), c.nroSerie.left(30)},
        {QStringLiteral("OBS"), c.obs.left(80)},
        {QStringLiteral("ACESS_ORD"), acessorios},
        {QStringLiteral("DES_ORD"), c.descricao.left(40)},
        {QStringLiteral("DES_SER"), c.servicos},
        {QStringLiteral("LAUDO_ORD"), c.laudo},
        {QStringLiteral("DATA_ORD"), data(c.dataEntrada)},
        {QStringLiteral("HORA_ABE"), c.horaAbertura.left(8)},
        {QStringLiteral("DATA_PREV_SERV"), data(c.dataPrevisao)},
        {QStringLiteral("DATA_VENC"), data(c.dataValidade)},
        {QStringLiteral("DATA_FEC"), data(fechamento)},
        {QStringLiteral("FROTA_VEI"), c.frota.left(5)},
        {QStringLiteral("COD_FICHA"), c.ficha.left(10)},
        {QStringLiteral("NRO_NOTA"), c.nroNota},
        {QStringLiteral("STATUS_ORD"), o.statusGravar},
        {QStringLiteral("STATUS_ANALISE"), c.statusAnalise.left(30)},
        {QStringLiteral("COD_MEC1"), Decimal(c.mec1)},
        {QStringLiteral("COD_MEC2"), Decimal(c.mec2)},
        {QStringLiteral("COD_MEC4"), c.mec4},
        {QStringLiteral("COD_MEC5"), c.mec5},
        {QStringLiteral("VLR_MEC1"), c.vlrMec1},
        {QStringLiteral("VLR_MEC2"), c.vlrMec2},
        {QStringLiteral("VLR_MEC4"), c.vlrMec4},
        {QStringLiteral("VLR_MEC5"), c.vlrMec5},
        {QStringLiteral("COD_MEC3"), Decimal(kMarcaMec3)},
        {QStringLiteral("VLR_MEC3"), Decimal(kMarcaVlr3)},
        {QStringLiteral("QUEM_REC"), c.quemRec},
        {QStringLiteral("QUEM_FEZ"), c.quemFez},
        {QStringLiteral("QUEM_CON"), c.quemCon},
        {QStringLiteral("DESC_ACRE"), c.descAcre},
        {QStringLiteral("TOT_MER"), t.produtos},
        {QStringLiteral("TOT_SER"), t.servicos},
        {QStringLiteral("TOT_DIV"), t.diversos},
        {QStringLiteral("TOT_ORD"), t.ordem},
        {QStringLiteral("FOTO"), r.foto},
        {QStringLiteral("COD_EMP"), funcoes.Load_Cod_Empresa().toInt()},
        {QStringLiteral("CONTROLE"), 0},
    };
    if (mecanica) {
        v.insert(QStringLiteral("PLA_VEI"), c.placa.left(10));
        v.insert(QStringLiteral("KM_VEI"), Decimal(c.km));
        v.insert(QStringLiteral("KM_FEITA"), Decimal(c.kmSaida));
        // In the workshop model QUEM_LEVOU holds the motor text, and CarregaOrdem reads it back as
        // such.
        v.insert(QStringLiteral("QUEM_LEVOU"), c.motor.left(30));
        // Without a vehicle code the column is left out, so an UPDATE keeps the code already
        // stored.
        if (o.cab.codVeiculo > 0) v.insert(QStringLiteral("COD_VEI"), o.cab.codVeiculo);
    } else {
        v.insert(QStringLiteral("COD_VEI"), c.codVeiculo);
        if (ajustes.veiculoEmpresa) {
            v.insert(QStringLiteral("QUEM_RETIROU"), c.quemRetirou.left(30));
            v.insert(QStringLiteral("KM_ROD_EMP"), c.kmRodado);
            if (c.codVeiculoEmpresa > 0) v.insert(QStringLiteral("COD_VEI_EMP"), c.codVeiculoEmpresa);
        }
    }
    // With code 0 the column is dropped rather than written as null, so an UPDATE leaves the
    // stored customer in place.
    if (!c.codCli) v.remove(QStringLiteral("COD_CLI"));
    // The caller's columns go in last and replace a value of the same name set above.
    for (auto it = extras.cbegin(); it != extras.cend(); ++it) v.insert(it.key(), it.value());

    QStringList colunas;
    QStringList valores;
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        // An INSERT can leave empty columns out. An UPDATE has to keep them, or a field the user
        // cleared would retain its old text.
        if (o.nova && (it.value().isNull() || (it.value().typeId() == QMetaType::QString && it.value().toString().isEmpty()))) continue;
        colunas << it.key();
        valores << QLatin1Char(':') + it.key();
    }
    if (o.nova) {
        executa(m, QStringLiteral("INSERT INTO ORDEM_SERVICO (") + colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                       valores.join(QStringLiteral(", ")) + QLatin1Char(')'),
                v);
    } else {
        QStringList sets;
        QVariantMap p{{QStringLiteral("COD_ORD"), o.codOrdem}};
        for (const QString& k : colunas) {
            // The key belongs to the WHERE clause and is not changed.
            if (k == QLatin1String("COD_ORD")) continue;
            // A column the snapshot does not hold is written, since there is nothing to show that
            // it is unchanged.
            if (gravado && gravado->contains(k) && mesmoValor(v.value(k), gravado->value(k))) continue; // unchanged
            sets << k + QStringLiteral(" = :") + k;
            p.insert(k, v.value(k));
        }
        // With no changed column the SET list would be empty, which is not valid SQL.
        if (!sets.isEmpty())
            executa(m, QStringLiteral("UPDATE ORDEM_SERVICO SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE COD_ORD = :COD_ORD"), p);
    }
    funcoes.GravaLog_Geral(QStringLiteral("O.S.G.P."), QStringLiteral("Post ") + n, false);
    // The lock of this order goes with the save (the screen held it since the load).
    vk::notas::liberaOrdem(op, o.codOrdem);
}

// ---- the lines and stock ----

namespace {

// Joins the value keys of one row with a control character that ordinary text does not contain, so
// the neighbours "ab", "c" and "a", "bc" give different keys.
QString chaveLinha(const QVariantList& l)
{
    QStringList c;
    for (const QVariant& v : l) c << chaveValor(v);
    return c.join(QChar(0x1f));
}

// Builds the key of the query's current row from its first columns. The SELECT must list them in
// the order used for the rows to write.
QString chaveLinha(vk::db::Query& q, int colunas)
{
    QVariantList l;
    for (int i = 0; i < colunas; ++i) l << q.Fields(i).value();
    return chaveLinha(l);
}

// A product line as stored, for telling whether the lines changed.
struct ItemGravado {
    int codMer = 0;
    Decimal quantidade, unitario, subTotal;
    QDate dataLan;
    int codMec = 0;
    Decimal comMec;
    QString complemento;
    bool gravou = false;
    // Orders rows field by field over the full set of fields, and operator== rests on it. A field
    // added to the struct must be added here too, or a change in it would pass for an unchanged
    // line and not be saved.
    auto operator<=>(const ItemGravado& o) const
    {
        if (auto c = codMer <=> o.codMer; c != 0) return c;
        if (auto c = quantidade <=> o.quantidade; c != 0) return c;
        if (auto c = unitario <=> o.unitario; c != 0) return c;
        if (auto c = subTotal <=> o.subTotal; c != 0) return c;
        if (auto c = dataLan.toJulianDay() <=> o.dataLan.toJulianDay(); c != 0) return c;
        if (auto c = codMec <=> o.codMec; c != 0) return c;
        if (auto c = comMec <=> o.comMec; c != 0) return c;
        if (auto c = QString::compare(complemento, o.complemento) <=> 0; c != 0) return c;
        return gravou <=> o.gravou;
    }
    bool operator==(const ItemGravado& o) const { return (*this <=> o) == 0; }
};

// The rows to write are the rows stored, whatever their order.
bool mesmasLinhas(const QList<QVariantList>& novas, QStringList gravadas)
{
    // Different counts settle it at once. Past this point duplicates still matter, because sorted
    // lists are compared and not sets: A, A, B is not equal to A, B, B.
    if (novas.size() != gravadas.size()) return false;
    QStringList n;
    for (const QVariantList& l : novas) n << chaveLinha(l);
    n.sort();
    gravadas.sort();
    return n == gravadas;
}

} // namespace

// Replaces the product lines when they differ from the stored ones, then moves stock by the
// difference per product. The stored rows must be read before the DELETE, because they tell what
// was out of stock. It relies on the subtotals from ajustaSubTotal and on the loaded status as the
// header step left it.
void GravaItens(Operacao& op, TfrmFuncoesAplicativo& funcoes, const Ordem& o)
{
    TdtmAplicativo& m = op.aplicativo();
    const QVariantMap chave{{QStringLiteral("n"), o.codOrdem}};
    // What the stored order has out of stock, per product; only an order with the marker has any.
    struct Controle {
        Decimal retorna, baixa;
    };
    QMap<int, Controle> controle;
    // Both markers must match. Without them the stored quantities are not counted as out of stock,
    // so the saved lines leave stock in full.
    const bool marcada = o.mec3Carregado == Decimal(kMarcaMec3) && o.vlr3Carregado == Decimal(kMarcaVlr3);
    // The rows to write, and the rows stored: what the order has out of stock, and whether the
    // lines changed at all (compared as sets of rows: the table keeps no order of its own).
    QList<ItemGravado> novas;
    for (const LinhaProduto& l : o.produtos) {
        if (l.codMer <= 0) continue;
        // Built as the INSERT below would store it, with the text cut to 50 and GRAVOU set. A
        // stored row that lacks the 'T' therefore differs and leads to a rewrite.
        novas << ItemGravado{l.codMer, l.quantidade, l.unitario, l.subTotal, l.dataLan, l.codMec, l.comMec, l.complemento.left(50), true};
        // Quantities are summed per product, so two lines of the same product with 2 and 3 count
        // as 5 and give one stock movement.
        controle[l.codMer].baixa += l.quantidade;
    }
    bool iguais = false;
    if (!o.nova) {
        vk::db::Query q(m.mainDb,
                        QStringLiteral("SELECT COD_MER, QTD_ORD, VLR_UNI, SUB_TOTAL, DATA_LAN, COD_MEC, COM_MEC, COMPL_MERCA, GRAVOU "
                                       "FROM ITENS_ORDEM WHERE COD_ORD = :n"),
                        chave, &m.mainTx);
        QList<ItemGravado> gravadas;
        for (q.Open(); !q.Eof(); q.Next()) {
            // A product taken off the order appears here with no outgoing quantity, so what it had
            // out comes back to stock.
            if (marcada) controle[q.Fields(0).AsInteger()].retorna += q.Fields(1).AsDecimal();
            gravadas << ItemGravado{q.Fields(0).AsInteger(), q.Fields(1).AsDecimal(), q.Fields(2).AsDecimal(), q.Fields(3).AsDecimal(),
                                    q.Fields(4).AsDate(), q.Fields(5).AsInteger(), q.Fields(6).AsDecimal(), q.Fields(7).AsString(),
                                    q.Fields(8).AsString() == QLatin1String("T")};
        }
        q.Close();
        if (gravadas.size() == novas.size()) {
            // Sorting both lists makes the comparison independent of row order. The INSERTs below
            // run over o.produtos and so keep the order of the screen.
            std::sort(gravadas.begin(), gravadas.end());
            std::sort(novas.begin(), novas.end());
            iguais = gravadas == novas;
        }
    }
    if (!iguais) {
        // The lines are replaced as a whole; the rows are not matched one to one with those on the
        // order.
        executa(m, QStringLiteral("DELETE FROM ITENS_ORDEM WHERE COD_ORD = :n"), chave);
        vk::db::Query ins(m.mainDb,
                          QStringLiteral("INSERT INTO ITENS_ORDEM (COD_ORD, COD_MER, QTD_ORD, VLR_UNI, SUB_TOTAL, DATA_LAN, COD_MEC, COM_MEC, "
                                         "COMPL_MERCA, GRAVOU) VALUES (:n, :m, :q, :u, :s, :d, :mec, :com, :cpl, 'T')"),
                          {}, &m.mainTx);
        for (const LinhaProduto& l : o.produtos) {
            if (l.codMer <= 0) continue;
            ins.setParams({{QStringLiteral("n"), o.codOrdem}, {QStringLiteral("m"), l.codMer}, {QStringLiteral("q"), l.quantidade},
                           {QStringLiteral("u"), l.unitario}, {QStringLiteral("s"), l.subTotal}, {QStringLiteral("d"), data(l.dataLan)},
                           {QStringLiteral("mec"), l.codMec}, {QStringLiteral("com"), l.comMec}, {QStringLiteral("cpl"), l.complemento.left(50)}});
            ins.ExecSQL();
        }
    }
    if (o.statusCarregado <= 1 && o.statusGravar <= 1) return; // a quotation moves no stock
    const QString empresa = funcoes.Load_Cod_Empresa();
    const QString dataUltVen = o.cab.dataEntrada.isValid() ? o.cab.dataEntrada.toString(QStringLiteral("MM/dd/yyyy")) : QString();
    const QDate hoje = QDate::currentDate();
    // The map holds the products of the stored and the new lines together. Stock is handled even
    // when the lines are equal, because a change of status alone can move it.
    for (auto it = controle.cbegin(); it != controle.cend(); ++it) {
        const Decimal q = variacaoEstoque(o.statusCarregado, o.statusGravar, it->retorna, it->baixa);
        // Saving an order again with the same quantities ends here: 5 out and 5 on the order give
        // zero, so there is neither a movement nor a log entry.
        if (q.isZero()) continue;
        const int produto = it.key();
        const bool volta = q > Decimal();
        // The stock functions take a positive quantity and the direction as a separate sign.
        const Decimal qtd = q.abs();
        funcoes.EstoqueProducao(produto, volta ? QStringLiteral("+") : QStringLiteral("-"), qtd);
        // The list runs in threes: column, value and operator. The quantity is added or
        // subtracted, while the date is set.
        funcoes.Ajusta_Mercadoria(produto,
                                  {QStringLiteral("qtd_est"), qtd.toString(), volta ? QStringLiteral("+") : QStringLiteral("-"),
                                   QStringLiteral("Data_UltVen"), dataUltVen, QStringLiteral("=")},
                                  empresa);
        funcoes.GravaLogEstoque(produto, (volta ? kEstoqueVolta : kEstoqueSai) + o.cab.nomeCliente, o.codOrdem, qtd,
                                volta ? QStringLiteral("+") : QStringLiteral("-"), hoje);
    }
}

// Stores the extras and the services, which share one table and are told apart by TIP_SER. It
// builds the rows first, compares them with the stored ones and rewrites the whole set when
// something differs.
void GravaDiversos_Servicos(Operacao& op, const Ordem& o, const AjustesOrdem& ajustes)
{
    TdtmAplicativo& m = op.aplicativo();
    const QVariantMap chave{{QStringLiteral("n"), o.codOrdem}};
    // The rows to write: the extras (kind 2) then the services (kind 1), each as the stored
    // columns DATA_LAN, DES_SER, UNI_SER, QTD_SER, VLR_UNI, SUB_TOT, TIP_SER, CONTROL, COD_MEC, COM_MEC.
    QList<QVariantList> novas;
    for (const LinhaDiversos& l : o.diversos) {
        // An extra without a positive quantity is not stored, whatever the settings say.
        if (!(l.quantidade > Decimal())) continue;
        // Unless the vlrUnitZero setting allows zero prices, both the unit price and the subtotal
        // must be positive.
        if (!ajustes.vlrUnitZero && !(l.unitario > Decimal() && l.subTotal > Decimal())) continue;
        novas << QVariantList{data(l.dataLan), l.descricao.left(100), l.unidade.left(5), l.quantidade, l.unitario, l.subTotal, 2, QVariant(),
                              QVariant(), QVariant()};
    }
    for (const LinhaServico& l : o.servicos) {
        if (!ajustes.vlrUnitZero && !(l.subTotal > Decimal())) continue;
        // The zeros and nulls repeat what the service INSERT leaves in those columns. If they
        // differed from it, an unchanged service would look changed on each save.
        novas << QVariantList{data(l.dataLan), l.descricao.left(100), QVariant(), Decimal(), Decimal(), l.subTotal, 1, l.codMerVorlen, l.codMec, l.comMec};
    }
    if (!o.nova) {
        // Lines as stored are left alone.
        vk::db::Query q(m.mainDb,
                        QStringLiteral("SELECT DATA_LAN, DES_SER, UNI_SER, QTD_SER, VLR_UNI, SUB_TOT, TIP_SER, CONTROL, COD_MEC, COM_MEC, GRAVOU "
                                       "FROM SERVICO_ORDEM WHERE COD_ORD = :n"),
                        chave, &m.mainTx);
        QStringList gravadas;
        for (q.Open(); !q.Eof(); q.Next()) gravadas << chaveLinha(q, 11);
        q.Close();
        // The stored rows carry GRAVOU as an eleventh column, so the copy gets the 'T' the INSERTs
        // write. The list novas itself stays at ten, as the inserts pick values by position.
        QList<QVariantList> comMarca = novas;
        for (QVariantList& l : comMarca) l << QStringLiteral("T");
        if (mesmasLinhas(comMarca, gravadas)) return;
    }
    executa(m, QStringLiteral("DELETE FROM SERVICO_ORDEM WHERE COD_ORD = :n"), chave);
    vk::db::Query div(m.mainDb,
                      QStringLiteral("INSERT INTO SERVICO_ORDEM (GRAVOU, COD_ORD, DATA_LAN, DES_SER, UNI_SER, QTD_SER, VLR_UNI, SUB_TOT, TIP_SER) "
                                     "VALUES ('T', :n, :d, :des, :uni, :q, :u, :s, 2)"),
                      {}, &m.mainTx);
    vk::db::Query ser(m.mainDb,
                      QStringLiteral("INSERT INTO SERVICO_ORDEM (GRAVOU, COD_ORD, DATA_LAN, DES_SER, QTD_SER, VLR_UNI, SUB_TOT, TIP_SER, CONTROL, "
                                     "COD_MEC, COM_MEC) VALUES ('T', :n, :d, :des, 0, 0, :s, 1, :c, :mec, :com)"),
                      {}, &m.mainTx);
    for (const QVariantList& l : novas) {
        // Position 6 is TIP_SER. Extras and services fill different columns, hence one prepared
        // statement for each.
        if (l[6].toInt() == 2) {
            div.setParams({{QStringLiteral("n"), o.codOrdem}, {QStringLiteral("d"), l[0]}, {QStringLiteral("des"), l[1]}, {QStringLiteral("uni"), l[2]},
                           {QStringLiteral("q"), l[3]}, {QStringLiteral("u"), l[4]}, {QStringLiteral("s"), l[5]}});
            div.ExecSQL();
        } else {
            ser.setParams({{QStringLiteral("n"), o.codOrdem}, {QStringLiteral("d"), l[0]}, {QStringLiteral("des"), l[1]}, {QStringLiteral("s"), l[5]},
                           {QStringLiteral("c"), l[7]}, {QStringLiteral("mec"), l[8]}, {QStringLiteral("com"), l[9]}});
            ser.ExecSQL();
        }
    }
}

// ---- the save ----

OrdemGravada GravaOrdem(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, Ordem& ordem)
{
    // Takes the settings from the context; callers that already hold them use the overload below.
    return GravaOrdem(ctx, funcoes, ordem, AjustesOrdem::doContexto(ctx));
}

// Saves the whole order, or reports why not through the Gravacao part of the result. On success
// the order is brought in line with the database so that it can be saved again; on a failed commit
// or a DbError it is put back from the copy, since the steps change it along the way.
OrdemGravada GravaOrdem(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, Ordem& ordem, const AjustesOrdem& ajustes)
{
    OrdemGravada r;
    const QString falta = podeGravar(ordem);
    if (!falta.isEmpty()) {
        // The cast assigns just the base part of the result, which carries success or failure, and
        // leaves the fields of OrdemGravada alone.
        static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(falta);
        return r;
    }
    // Billed is the billing's to set and to take back: a save of status 4 would mark it with no
    // money taken, and a save over a billed order would set it ready beside its billing.
    if (ordem.statusGravar == Faturada) {
        static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(kSalvarFaturada);
        return r;
    }
    // Done before the copy is taken, so after a failed save the order keeps the recomputed
    // subtotals.
    ajustaSubTotal(ordem);
    const Totais t = somaOrdem(ordem);
    Ordem copia = ordem; // the order as handed, should the save not hold
    try {
        Operacao op(ctx);
        if (!ordem.nova) {
            TdtmAplicativo& m = op.aplicativo();
            const QVariantMap p{{QStringLiteral("n"), ordem.codOrdem}};
            // Changes no value but makes this transaction the writer of the row. The status read
            // next can then not be changed by a billing on another workstation before this save
            // ends.
            executa(m, QStringLiteral("UPDATE ORDEM_SERVICO SET STATUS_ORD = STATUS_ORD WHERE COD_ORD = :n"), p);
            // The database is asked because statusGravar tells what this screen wants, not what
            // happened to the order since it was loaded.
            if (m.primeiraLinha(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = :n"), p, QStringLiteral("STATUS_ORD"))
                    .value(QStringLiteral("STATUS_ORD"))
                    .toInt() == Faturada) {
                ordem = copia;
                static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(kOrdemFaturadaNaoGrava);
                return r;
            }
        }
        // The header goes first: it settles the loaded status of a new order, and GravaItens bases
        // the stock movement on it.
        GravaOrdemServico(op, funcoes, ordem, ajustes, t, r);
        GravaItens(op, funcoes, ordem);
        GravaDiversos_Servicos(op, ordem, ajustes);
        const vk::Gravacao g = op.commit();
        // A refused commit is a returned value and not an exception, so it needs its own restore
        // beside the catch.
        if (!g) {
            ordem = copia;
            static_cast<vk::Gravacao&>(r) = g;
            return r;
        }
    } catch (const vk::db::DbError& e) {
        ordem = copia;
        static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(QStringLiteral("A ordem de serviço não foi gravada: ") + e.message());
        return r;
    }
    // The picture only once the order holds: a failed save leaves no file behind.
    if (r.foto != QLatin1String("NAO") && QFileInfo(ordem.arquivoFoto).absoluteFilePath() != QFileInfo(r.foto).absoluteFilePath()) {
        // This block is skipped when source and target are the same file, otherwise the remove
        // below would delete the picture it is about to copy.
        QDir().mkpath(QFileInfo(r.foto).absolutePath());
        // QFile::copy does not overwrite an existing file, so an earlier picture has to go first.
        QFile::remove(r.foto);
        QFile::copy(ordem.arquivoFoto, r.foto);
    }
    if (r.foto != QLatin1String("NAO")) ordem.arquivoFoto = r.foto;
    // From here the object describes a stored order. A second save then updates the row instead of
    // inserting it, and counts the goods as already out: 5 out against 5 on the order moves
    // nothing.
    ordem.nova = false;
    ordem.statusCarregado = ordem.statusGravar;
    // These match what the header step wrote to COD_MEC3 and VLR_MEC3. Without them the next save
    // would take the full quantities out of stock again.
    ordem.mec3Carregado = Decimal(kMarcaMec3);
    ordem.vlr3Carregado = Decimal(kMarcaVlr3);
    return r;
}

// ---- loading ----

bool CarregaOrdem(TdtmAplicativo& m, int codOrdem, Ordem& o)
{
    const QVariantMap p{{QStringLiteral("n"), codOrdem}};
    const QVariantMap h = m.primeiraLinha(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = :n"), p);
    // The caller's order is left as it was when there is no such row.
    if (h.isEmpty()) return false;
    // Null or unreadable numbers become zero.
    auto dec = [&](const char* k) { return decimalOf(h.value(QLatin1String(k))).value_or(Decimal()); };
    auto txt = [&](const char* k) { return h.value(QLatin1String(k)).toString(); };
    // Codes and readings such as COD_MEC1 and KM_VEI are written as decimals, so whole numbers are
    // read through the same route and then narrowed.
    auto num = [&](const char* k) { return int(dec(k).toInt64()); };
    // Starts from an empty order, so no lines or header values of a previously loaded one remain.
    o = Ordem{};
    o.codOrdem = codOrdem;
    o.nova = false;
    o.statusCarregado = num("STATUS_ORD");
    // Both start equal. The screen changes statusGravar, while statusCarregado stays as the
    // starting point for the stock and closing date decisions.
    o.statusGravar = o.statusCarregado;
    // Loaded as they stand, since GravaItens compares them with the markers to tell whether the
    // stored lines have goods out of stock.
    o.mec3Carregado = dec("COD_MEC3");
    o.vlr3Carregado = dec("VLR_MEC3");
    o.arquivoFoto = txt("FOTO") == QLatin1String("NAO") ? QString() : txt("FOTO");
    Cabecalho& c = o.cab;
    c.codCli = num("COD_CLI");
    c.nomeCliente = txt("NOM_CLI");
    c.codVeiculo = num("COD_VEI");
    c.nomVei = txt("NOM_VEI");
    c.placa = txt("PLA_VEI");
    c.km = num("KM_VEI");
    c.kmSaida = num("KM_FEITA");
    c.modelo = txt("MODELO");
    c.marca = txt("MARCA");
    c.nroSerie = txt("NRO_SERIE");
    c.motor = txt("QUEM_LEVOU");
    c.obs = txt("OBS");
    const QStringList ac = txt("ACESS_ORD").split(QStringLiteral("\r\n"));
    // QList::value gives an empty text for a position that does not exist, so a row with fewer
    // than four lines loads without trouble.
    c.chassi = ac.value(0);
    c.condPagto = ac.value(1);
    c.garantia = ac.value(2);
    c.ano = ac.value(3);
    c.descricao = txt("DES_ORD");
    c.servicos = txt("DES_SER");
    c.laudo = txt("LAUDO_ORD");
    c.dataEntrada = h.value(QStringLiteral("DATA_ORD")).toDate();
    c.horaAbertura = txt("HORA_ABE");
    c.dataPrevisao = h.value(QStringLiteral("DATA_PREV_SERV")).toDate();
    c.dataValidade = h.value(QStringLiteral("DATA_VENC")).toDate();
    c.dataFechamento = h.value(QStringLiteral("DATA_FEC")).toDate();
    c.frota = txt("FROTA_VEI");
    c.ficha = txt("COD_FICHA");
    c.nroNota = num("NRO_NOTA");
    c.statusAnalise = txt("STATUS_ANALISE");
    c.mec1 = num("COD_MEC1");
    c.mec2 = num("COD_MEC2");
    c.mec4 = num("COD_MEC4");
    c.mec5 = num("COD_MEC5");
    c.vlrMec1 = dec("VLR_MEC1");
    c.vlrMec2 = dec("VLR_MEC2");
    c.vlrMec4 = dec("VLR_MEC4");
    c.vlrMec5 = dec("VLR_MEC5");
    c.quemRec = num("QUEM_REC");
    c.quemFez = num("QUEM_FEZ");
    c.quemCon = num("QUEM_CON");
    c.quemRetirou = txt("QUEM_RETIROU");
    c.kmRodado = num("KM_ROD_EMP");
    c.codVeiculoEmpresa = num("COD_VEI_EMP");
    c.descAcre = dec("DESC_ACRE");
    for (const QVariantMap& l : m.linhas(QStringLiteral("ITENS_ORDEM"), QStringLiteral("COD_ORD = :n"), p)) {
        LinhaProduto x;
        x.codMer = l.value(QStringLiteral("COD_MER")).toInt();
        x.quantidade = decimalOf(l.value(QStringLiteral("QTD_ORD"))).value_or(Decimal());
        x.unitario = decimalOf(l.value(QStringLiteral("VLR_UNI"))).value_or(Decimal());
        x.subTotal = decimalOf(l.value(QStringLiteral("SUB_TOTAL"))).value_or(Decimal());
        x.dataLan = l.value(QStringLiteral("DATA_LAN")).toDate();
        x.codMec = l.value(QStringLiteral("COD_MEC")).toInt();
        x.comMec = decimalOf(l.value(QStringLiteral("COM_MEC"))).value_or(Decimal());
        x.complemento = l.value(QStringLiteral("COMPL_MERCA")).toString();
        o.produtos << x;
    }
    for (const QVariantMap& l : m.linhas(QStringLiteral("SERVICO_ORDEM"), QStringLiteral("COD_ORD = :n"), p)) {
        const Decimal sub = decimalOf(l.value(QStringLiteral("SUB_TOT"))).value_or(Decimal());
        // Kind 2 is an extra; any other value is loaded as a service.
        if (l.value(QStringLiteral("TIP_SER")).toInt() == 2) {
            o.diversos << LinhaDiversos{l.value(QStringLiteral("DES_SER")).toString(), l.value(QStringLiteral("UNI_SER")).toString(),
                                        decimalOf(l.value(QStringLiteral("QTD_SER"))).value_or(Decimal()),
                                        decimalOf(l.value(QStringLiteral("VLR_UNI"))).value_or(Decimal()), sub,
                                        l.value(QStringLiteral("DATA_LAN")).toDate()};
        } else {
            // CONTROL returns as codMerVorlen, the field GravaDiversos_Servicos writes it from.
            o.servicos << LinhaServico{l.value(QStringLiteral("DES_SER")).toString(), sub, l.value(QStringLiteral("DATA_LAN")).toDate(),
                                       l.value(QStringLiteral("COD_MEC")).toInt(),
                                       decimalOf(l.value(QStringLiteral("COM_MEC"))).value_or(Decimal()),
                                       l.value(QStringLiteral("CONTROL")).toInt()};
        }
    }
    return true;
}

// ---- numbers ----

int BuscaNumeroOs(TdtmAplicativo& m, bool soGerador)
{
    // A failed attempt means a number lost to another workstation or already used by an order. The
    // limit keeps a long run of used numbers from looping without end.
    for (int tentativa = 0; tentativa < 1000; ++tentativa) {
        int n = 0;
        if (!soGerador) {
            // The lowest number given back, taken and committed at once on a short transaction
            // of its own: two workstations never both take it.
            vk::db::Transaction tx(m.mainDb);
            tx.start();
            vk::db::Query q(m.mainDb, &tx);
            q.setSql(QStringLiteral("SELECT FIRST 1 NRO_NF FROM NFE_REPOSITORIO WHERE TIPO_NOTA = :t AND SERIE = 99 AND CNPJ = 999 ORDER BY NRO_NF"));
            q.setParams({{QStringLiteral("t"), kRepositorio}});
            q.Open();
            // A row found here is only a candidate. It is ours once the DELETE has removed it and
            // the commit has held.
            if (!q.Eof()) {
                n = q.Fields(0).AsInteger();
                q.Close();
                q.setSql(QStringLiteral("DELETE FROM NFE_REPOSITORIO WHERE TIPO_NOTA = :t AND SERIE = 99 AND CNPJ = 999 AND NRO_NF = :n"));
                q.setParams({{QStringLiteral("t"), kRepositorio}, {QStringLiteral("n"), n}});
                try {
                    q.ExecSQL();
                } catch (const vk::db::DbError& e) {
                    // The rollback comes before the decision, so the transaction is closed whether
                    // the error is passed on or the search starts over.
                    tx.rollback();
                    if (!e.isLockConflict()) throw;
                    continue; // another workstation is taking it: ask again
                }
                // No row deleted means another workstation took the number between the SELECT and
                // the DELETE.
                if (q.RowsAffected() == 0) {
                    tx.rollback();
                    continue;
                }
                if (!tx.commit()) throw vk::db::DbError(QStringLiteral("Número da ordem de serviço não obtido"));
            } else {
                q.Close();
                tx.rollback();
            }
        }
        // n is still zero when no returned number was available or soGerador is set, and the
        // generator supplies one.
        if (n <= 0) n = m.BuscaGerador(QStringLiteral("GERA_CODIGO_ORDEM_SERVICO"));
        // A number a stored order uses (committed by any workstation) is skipped.
        vk::db::Transaction leitura(m.mainDb);
        // A fresh transaction, started after the number was obtained, so that orders committed in
        // the meantime are seen.
        leitura.start();
        vk::db::Query q(m.mainDb, QStringLiteral("SELECT COUNT(*) FROM ORDEM_SERVICO WHERE COD_ORD = :n"), {{QStringLiteral("n"), n}}, &leitura);
        q.Open();
        const bool usado = q.Fields(0).AsInteger() > 0;
        q.Close();
        // Nothing was written, so the read ends with a rollback.
        leitura.rollback();
        // A used number is dropped and the loop goes on. One that came from the returned numbers
        // has already been deleted there, so it does not turn up again on the next attempt.
        if (!usado) return n;
    }
    throw vk::db::DbError(QStringLiteral("Número da ordem de serviço não obtido"));
}

void ReporNumeroOs(TdtmAplicativo& m, int numero, bool soGerador)
{
    // In generator-only mode numbers are not reused, so none is given back. Zero or less is no
    // order number.
    if (soGerador || numero <= 0) return;
    vk::numeros::devolve(m.mainDb, kRepositorio, numero, 99, 999, false);
}

// Entry point by mode name, in upper or lower case: "BUSCAR" obtains a number, "REPOR" gives one
// back. The setting is read once and passed on, so both directions follow the same rule about
// reuse.
int Load_Numero_OS(const Contexto& ctx, const QString& modo, int numero)
{
    const bool soGerador = ligado(ctx.atual(&Contexto::config), "chkOsNaoReporNro");
    TdtmAplicativo& m = ctx.modAplicativo();
    if (modo.toUpper() == QLatin1String("BUSCAR")) return BuscaNumeroOs(m, soGerador);
    if (modo.toUpper() == QLatin1String("REPOR")) {
        // A number that cannot go back now is a gap in the numbering, never a number twice.
        try {
            ReporNumeroOs(m, numero, soGerador);
        } catch (const vk::db::DbError& e) {
            qWarning("Numero de O.S. %d nao devolvido: %s", numero, qUtf8Printable(e.message()));
        }
        // The number is returned whether or not it could be given back; a failure appears only in
        // the log.
        return numero;
    }
    // An unknown mode gives zero, which is not a valid order number.
    return 0;
}

} // namespace vk::os
