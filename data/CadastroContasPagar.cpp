// The payee rows of CAD_CONTAS_PAGAR that mirror suppliers, carriers, sellers and employees,
// and the payee search by document or by name.
#include "Operacao.h"
#include "dtmAplicativo.h"
#include "dtmPagar.h"

#include <base/frmfuncvkq.h>

#include <optional>

namespace {

// Documents that identify nobody: one digit repeated throughout, and masks without digits. Many
// records may share them, so a search by such a text could join strangers under one payee. They
// are compared as exact masked text, so a document without punctuation is not recognised.
const QStringList kPlaceholders = {
    QStringLiteral("00.000.000/0000-00"), QStringLiteral("11.111.111/1111-11"), QStringLiteral("22.222.222/2222-22"),
    QStringLiteral("33.333.333/3333-33"), QStringLiteral("44.444.444/4444-44"), QStringLiteral("55.555.555/5555-55"),
    QStringLiteral("66.666.666/6666-66"), QStringLiteral("77.777.777/7777-77"), QStringLiteral("88.888.888/8888-88"),
    QStringLiteral("99.999.999/9999-99"), QStringLiteral("000.000.000-00"),     QStringLiteral("111.111.111-11"),
    QStringLiteral("222.222.222-22"),     QStringLiteral("333.333.333-33"),     QStringLiteral("444.444.444-44"),
    QStringLiteral("555.555.555-55"),     QStringLiteral("666.666.666-66"),     QStringLiteral("777.777.777-77"),
    QStringLiteral("888.888.888-88"),     QStringLiteral("999.999.999-99"),     QStringLiteral("../-"),
    QStringLiteral("..-")};

// Maps one source table to the payee's columns by column name; orig is the literal text stored in
// ORIG_CAD. One routine can thus mirror four differently named tables.
struct Origem {
    const char* tabela;
    const char* chave;     // key column of the record
    const char* ligacao;   // link column of the payee
    const char* orig;
    const char* doc;
    const char* nome;
    const char* end;
    const char* bai;
    const char* cid;
    const char* uf;
    const char* cep;
    const char* rg;
    const char* fone1;
    const char* fone2;
    const char* fax;   // nullptr: empty
    const char* cel;   // nullptr: empty
};

// The order is fixed: supplier, carrier, seller, employee, matching the codigos array of
// CriarCadastro_Contas_Pagar, which also tests the positions 0, 1 and 2 directly. A row moved here
// would read the wrong table for a code.
const Origem kOrigens[] = {
    {"Fornecedores", "codigo", "COD_CAD_FOR", "FORNECEDOR", "CNPJ", "Nome", "Endereco", "Bairro", "nom_Cidade", "Uf_Cidade",
     "Cep", "ie", "Fone1", "Fone2", "Fax", "Cel_for"},
    {"TRANSPORTADORES", "cod_tra", "COD_CAD_T", "TRANSPORTADOR", "CNPJ_TRA", "NOME_TRA", "END_TRA", "Bai_tra", "Cid_tra",
     "uf_tra", "Cep_tra", "IE_tra", "Fone1_tra", "Fone2_tra", nullptr, nullptr},
    {"Vendedores", "cod_ven", "COD_CAD_V", "VENDEDOR", "Cpf_Ven", "Nom_Ven", "End_Ven", "Bai_Ven", "Cidade", "UF", "Cep_Ven",
     "Rg_Ven", "Fone1_Ven", "Fone2_Ven", nullptr, "Cel_Ven"},
    {"Mecanico", "cod_MEC", "COD_CAD_FUN", "FUNCIONARIO", "CPF_FUN", "NOM_MEC", "END_FUN", "Bai_FUN", "Cid_FUN", "uf_FUN",
     "Cep_FUN", "RG_FUN", "Fone1_FUN", "Fone2_FUN", nullptr, "CEL_FUN"},
};

// The payee's condition: by document, or by name and kind when the document is a placeholder.
std::pair<QString, QVariantMap> condicaoDocumento(const QString& documento, const QString& nome, const QString& tipo)
{
    if (kPlaceholders.contains(documento))
        return {QStringLiteral("Nome_Cad = :nome and Tipo_Cad = :tipo"), {{QStringLiteral("nome"), nome}, {QStringLiteral("tipo"), tipo}}};
    return {QStringLiteral("CNPJ_CPF = :doc"), {{QStringLiteral("doc"), documento}}};
}

} // namespace

// Searches through the shared dtmAplicativo with the same condition CriarCadastro_Contas_Pagar
// uses, and returns what SelectFile answers. The document must come already masked for
// placeholders to be noticed.
bool TdtmPagar::PesquisaCnpjNome_CR_CP(const QString& documento, const QString& nome, const QString& tipo)
{
    const auto [onde, params] = condicaoDocumento(documento, nome, tipo);
    return dtmAplicativo->SelectFile(QStringLiteral("2"), QStringLiteral("CAD_CONTAS_PAGAR"), onde, params);
}

// Mirrors one source record into its payee row and returns the row's COD_CAD, or 0 when no code is
// positive. The first positive code in parameter order chooses the source: (0, 7, 3, 0) reads
// carrier 7. An existing payee is updated, otherwise a new one is inserted.
int TdtmPagar::CriarCadastro_Contas_Pagar(int fornecedor, int transportador, int vendedor, int funcionario, bool commit)
{
    const int codigos[] = {fornecedor, transportador, vendedor, funcionario};
    int i = 0;
    while (i < 4 && codigos[i] <= 0) ++i;
    if (i == 4) return 0;
    const Origem& o = kOrigens[i];
    const int codigo = codigos[i];

    // Committed, the payee is a store of its own (part of the caller's operation when one is
    // open); not committed, its rows are left for the caller's own save.
    std::optional<Operacao> op;
    if (commit) op.emplace(Contexto{.aplicativo = dtmAplicativo});
    RecordApi& api = op ? op->aplicativo() : *dtmAplicativo;
    const QVariantMap pc{{QStringLiteral("c"), codigo}};
    const auto origem = api.abreSelecao(QLatin1String(o.tabela), QLatin1String(o.chave) + QStringLiteral(" = :c"), pc);
    vk::db::Query& r = *origem;
    auto campo = [&r](const char* nome) { return nome ? r.FieldByName(QLatin1String(nome)).AsString() : QString(); };

    const QString digitos = SoNumeros(campo(o.doc));
    QString tipo = QStringLiteral("F");
    // Suppliers are J whatever the length. A carrier is J from 12 digits: a CNPJ has 14, a CPF 11.
    // Sellers and employees stay F. The kind is also passed to the mask on the next line.
    if (i == 0 || (i == 1 && digitos.size() >= 12)) tipo = QStringLiteral("J");
    const QString documento = MascaraCpfCnpj(digitos, tipo);

    QString n1, n2, n3, ctb;
    // A seller's account is one text cut by position: "01.002.003" gives 01, 002 and 003. The
    // leading "0" turns an empty piece into "0" instead of an empty text; a filled one only gains
    // a zero, as "001".
    if (i == 2) {
        const QString titular = campo("Titular");
        n1 = QStringLiteral("0") + SoNumeros(titular.mid(0, 2));
        n2 = QStringLiteral("0") + SoNumeros(titular.mid(3, 3));
        n3 = QStringLiteral("0") + SoNumeros(titular.mid(7, 3));
        ctb = titular;
    } else {
        n1 = QStringLiteral("0") + campo("Cod_N1");
        n2 = QStringLiteral("0") + campo("Cod_N2");
        n3 = QStringLiteral("0") + campo("Cod_N3");
        ctb = campo("Cod_CTB");
    }
    // Only the supplier's own flag is taken over; for the other three, each save writes the payee
    // as active.
    const QString ativo = i == 0 ? campo("ATIVO") : QStringLiteral("T");
    // Insert and update store the same texts: quotes as blanks, commas kept.
    auto semAspas = [](const QString& s, int n) { return QString(s.left(n)).replace(QLatin1Char('\''), QLatin1Char(' ')); };
    const QString nome = campo(o.nome), end = campo(o.end), bai = campo(o.bai), cid = campo(o.cid), uf = campo(o.uf),
                  cep = campo(o.cep), rg = campo(o.rg), f1 = campo(o.fone1), f2 = campo(o.fone2), fax = campo(o.fax),
                  cel = campo(o.cel);

    // The payee: by its link first, then by document or name (that one also gets the link).
    int codCad = 0;
    bool porDocumento = false;
    if (const auto ligado = api.abreSelecao(QStringLiteral("CAD_CONTAS_PAGAR"), QLatin1String(o.ligacao) + QStringLiteral(" = :c"), pc,
                                            {}, QStringLiteral("COD_CAD"));
        !ligado->Eof()) {
        codCad = ligado->FieldByName(QStringLiteral("COD_CAD")).AsInteger();
    } else {
        // A payee already saved under another role is reused: a supplier that is also a carrier,
        // with the same CNPJ, ends as one row with both links.
        const auto [onde, params] = condicaoDocumento(documento, nome, tipo);
        const auto achado = api.abreSelecao(QStringLiteral("CAD_CONTAS_PAGAR"), onde, params, {}, QStringLiteral("COD_CAD"));
        if (!achado->Eof()) {
            codCad = achado->FieldByName(QStringLiteral("COD_CAD")).AsInteger();
            porDocumento = true;
        }
    }

    if (codCad > 0) {
        QStringList sets;
        QVariantMap p{{QStringLiteral("cod"), codCad}};
        // The parameter name comes from the list's size before the append, so names and entries
        // stay in step: the first call gives "NOME_CAD = :p0", the second "ORIG_CAD = :p1".
        auto set = [&](const char* col, const QString& v) {
            const QString k = QStringLiteral("p%1").arg(sets.size());
            sets << QLatin1String(col) + QStringLiteral(" = :") + k;
            p.insert(k, v);
        };
        set("NOME_CAD", semAspas(nome, 50));
        set("ORIG_CAD", QLatin1String(o.orig));
        set("TIPO_CAD", tipo);
        set("CNPJ_CPF", documento);
        set("END_CAD", semAspas(end, 50));
        set("BAI_CAD", semAspas(bai, 30));
        set("CID_CAD", semAspas(cid, 30));
        set("CEP_CAD", cep);
        set("UF_CAD", uf);
        set("RG_IE", rg);
        set("FONE1_CAD", f1);
        set("FONE2_CAD", f2);
        set("FAX_CAD", fax);
        set("COD_N1", n1);
        set("COD_N2", n2);
        set("COD_N3", n3);
        set("COD_CTB", ctb);
        set("CEL_CAD", cel);
        set("ATIVO", ativo);
        // A row found by its link already holds the code. The other link columns are not in the
        // list, so an update leaves them as they were.
        if (porDocumento) set(o.ligacao, QString::number(codigo));
        api.UPDATEFILE(QStringLiteral("CAD_CONTAS_PAGAR"), sets.join(QLatin1Char(',')), QStringLiteral("Cod_Cad = :cod"), p);
    } else {
        codCad = api.BuscaGerador(QStringLiteral("GERA_CODIGO_CAD_CONTAS_PAGAR"));
        // The list alternates column and value, so entries must be added or removed as pairs.
        // Unlike the update it writes all four links; a code 12 goes in as "012" and a 0 as "00".
        api.INSERTFILE_LOG(QStringLiteral("CAD_CONTAS_PAGAR"), {
            QStringLiteral("COD_CAD"), QString::number(codCad),
            QStringLiteral("NOME_CAD"), semAspas(nome, 50),
            QStringLiteral("ORIG_CAD"), QLatin1String(o.orig),
            QStringLiteral("TIPO_CAD"), tipo,
            QStringLiteral("END_CAD"), semAspas(end, 50),
            QStringLiteral("BAI_CAD"), semAspas(bai, 30),
            QStringLiteral("CID_CAD"), semAspas(cid, 30),
            QStringLiteral("CEP_CAD"), cep,
            QStringLiteral("UF_CAD"), uf,
            QStringLiteral("CNPJ_CPF"), documento,
            QStringLiteral("RG_IE"), rg,
            QStringLiteral("FONE1_CAD"), f1,
            QStringLiteral("FONE2_CAD"), f2,
            QStringLiteral("FAX_CAD"), fax,
            QStringLiteral("CEL_CAD"), cel,
            QStringLiteral("COD_N1"), n1,
            QStringLiteral("COD_N2"), n2,
            QStringLiteral("COD_N3"), n3,
            QStringLiteral("COD_CTB"), ctb,
            QStringLiteral("COD_CAD_FOR"), QStringLiteral("0") + QString::number(fornecedor),
            QStringLiteral("COD_CAD_T"), QStringLiteral("0") + QString::number(transportador),
            QStringLiteral("COD_CAD_V"), QStringLiteral("0") + QString::number(vendedor),
            QStringLiteral("COD_CAD_FUN"), QStringLiteral("0") + QString::number(funcionario),
            QStringLiteral("ATIVO"), ativo,
        });
    }
    if (op) op->commit().exige();
    return codCad;
}

// Removes the payees linked to the given records. Unlike CriarCadastro_Contas_Pagar it does not
// stop at the first positive code: each one deletes by its own link column.
void TdtmPagar::DeleteCadastro_Contas_Pagar(int fornecedor, int transportador, int vendedor, int funcionario, bool commit)
{
    const std::pair<int, const char*> ordem[] = {
        {fornecedor, "COD_CAD_FOR"}, {vendedor, "COD_CAD_V"}, {transportador, "COD_CAD_T"}, {funcionario, "COD_CAD_FUN"}};
    std::optional<Operacao> op;
    if (commit) op.emplace(Contexto{.aplicativo = dtmAplicativo});
    RecordApi& api = op ? op->aplicativo() : *dtmAplicativo;
    // The test for a positive code is essential: a condition on 0 would match payees that have no
    // link of that kind, since new rows store "00" there.
    for (const auto& [codigo, coluna] : ordem)
        if (codigo > 0)
            api.DeleteRegistro(QStringLiteral("CAD_CONTAS_PAGAR"), QLatin1String(coluna) + QStringLiteral(" = :c"),
                                          {{QStringLiteral("c"), codigo}});
    if (op) op->commit().exige();
}

// Limits the open table to active payees: rows whose ATIVO is not 'T' are hidden, not deleted.
void TdtmPagar::FiltraAtivocontapagar()
{
    tblCad_Contas_Pagar->setFilter(QStringLiteral("(ATIVO ='T')"));
    tblCad_Contas_Pagar->setFiltered(true);
}

// Undoes FiltraAtivocontapagar by clearing both the text and the switch, so inactive payees show
// again.
void TdtmPagar::FiltraDesativacontapagar()
{
    tblCad_Contas_Pagar->setFilter(QString());
    tblCad_Contas_Pagar->setFiltered(false);
}
