/*
 * Reads, seeds and rewrites print layouts in FORMATMRG, where field rows lie under the layout code
 * and a size row under a second code. camposOferecidos is the fixed catalogue that semeiaLayout
 * compares with the table to add what is missing. carregaLayout and leTamanho then read the two
 * kinds of row, and confirmaLayout replaces the field rows with the edited ones. The functions
 * work on the connection and transaction of the module they are given, and the caller commits.
 */
#include "LayoutsRelatorio.h"

#include <data/SqlDireto.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>

#include <algorithm>
#include <map>

namespace vk::etiquetas {

namespace {

// Pairs names with their place in the list: "Codigo", "Nome" gives 1 and 2. With semOrdem the
// numbers are 0 throughout, as for the label of code 13, whose fields are placed by line and
// column.
std::vector<std::pair<QString, int>> numerados(std::initializer_list<const char*> nomes, bool semOrdem = false)
{
    std::vector<std::pair<QString, int>> v;
    int n = 0;
    for (const char* nome : nomes)
        v.emplace_back(QString::fromUtf8(nome), semOrdem ? 0 : ++n);
    return v;
}

} // namespace

// The map is built on the first call and lives until the program ends, so the returned reference
// stays valid. Code 6 is known but offers no fields, which gives callers the same empty list as an
// unknown code.
const std::vector<std::pair<QString, int>>& camposOferecidos(int codigo)
{
    // Seeding finds a row by the upper-case name. Renaming an entry therefore adds a new row and
    // leaves the old one, while inserting a name in the middle shifts the numbers for rows seeded
    // later but not for those already stored. Keep names within 30 characters: confirmaLayout cuts
    // them there, and a cut name would no longer be found.
    static const std::map<int, std::vector<std::pair<QString, int>>> campos{
        {1, numerados({"Codigo", "Nome", "Fantasia", "Endereco", "Bairro", "Cidade", "Estado", "Cep", "Telefone1", "Telefone2", "Fax1",
                       "Fax2", "Celular", "Cnpj", "IE", "Email", "Contato", "Site"})},
        {2, numerados({"Codigo", "Nome", "Fantasia", "Endereco", "Bairro", "Cidade", "Estado", "Cep", "Fone1", "Fone2", "Fax1", "Fax2",
                       "Celular", "Cnpj", "IE", "Email", "Contato", "Cpf", "Identidade", "Credito", "Limite", "Nascimento",
                       "Data de Cadastro", "Nascimento do Conjuge", "Conjuge", "Pai", "Mae", "Tipo", "Categoria", "Observacao"})},
        {3, numerados({"Codigo Reduzido", "Codigo de Barras", "Nome", "Apelido Cupom", "Departamento", "Icms Programado", "Estoque",
                       "Estoque2", "Unidade", "Valor de Venda", "Valor de Venda2", "Referencia", "Localizacao", "Estoque Minimo",
                       "Valor de Compra", "Valor de Custo", "S.T.", "C.F.", "Ultima Compra", "Ultima Venda", "Garantia", "ICMS",
                       "Valor Letras", "Valor de Venda3", "Codigo NCM", "Compra+Encargo", "Margem 1", "Margem 2", "Margem 3",
                       "Estoque Maximo", "Codigo Nat Receita", "Nome fornecedor", "Data de validade"})},
        {6, {}},
        {7, numerados({"Codigo", "Nome", "Fantasia", "Endereco", "Bairro", "Cidade", "Estado", "Cep", "Fone1", "Fone2", "Fax1", "Fax2",
                       "Celular", "Cnpj", "IE", "Email", "Contato", "Cpf", "Identidade", "DESTINATARIO"})},
        {13, numerados({"Codigo Reduzido", "Codigo de Barras", "Codigo de Barras Texto", "Nome", "Apelido Cupom", "Unidade",
                        "Valor de Venda", "Valor de Venda2", "Valor de Venda3", "Referencia", "Localizacao", "Valor de Compra",
                        "Valor de Custo", "Compra+Encargo", "Garantia", "Valor Letras", "Estoque", "Texto Livre 1", "Texto Livre 2",
                        "Texto Livre 3", "Texto Livre 4", "Texto Livre 5", "Texto Livre 6", "Texto Livre 7", "Texto Parametro",
                        "Aplicacao"},
                       true)},
        {41, numerados({"Ordem", "Descricao", "Cliente", "Placa", "Veiculo", "Cor", "Ficha", "Data", "Produtos", "Servicos", "Diversos",
                        "Total", "status", "Nro Cupom", "Desc / Acres", "KM"})},
    };
    static const std::vector<std::pair<QString, int>> nenhum;
    const auto i = campos.find(codigo);
    return i == campos.end() ? nenhum : i->second;
}

std::pair<int, int> leTamanho(TdtmAplicativo& api, int codigoTamanho)
{
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(QStringLiteral("select first 1 TAM_IMP, ORD_IMP from FORMATMRG where COD_MRG = :c"));
    q.setParam(QStringLiteral("c"), codigoTamanho);
    q.Open();
    // A missing size row gives the pair 0, 0 instead of an error, so callers must take 0 as "not
    // set".
    const std::pair<int, int> r = q.Eof() ? std::make_pair(0, 0) : std::make_pair(q.Fields(0).AsInteger(), q.Fields(1).AsInteger());
    q.Close();
    return r;
}

// Can be run at each opening, since it inserts only what the counts show to be missing. A field
// dropped when the layout was confirmed comes back here with its default values if the code still
// offers it.
void semeiaLayout(TdtmAplicativo& api, int codigo, int codigoTamanho)
{
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(QStringLiteral("select count(*) from FORMATMRG where COD_MRG = :c"));
    q.setParam(QStringLiteral("c"), codigoTamanho);
    q.Open();
    // count(*) returns one row even when nothing matches, so the field can be read without testing
    // Eof.
    const bool temTamanho = q.Fields(0).AsInteger() > 0;
    q.Close();
    if (!temTamanho) {
        // The size row reuses the field columns: the label gets ORD_IMP 1 and TAM_IMP 30, a report
        // 0 and 135.
        const bool argox = codigo == kLayoutEtiquetaArgox;
        vk::dados::executaSql(api,
                              QStringLiteral("insert into FORMATMRG (COD_MRG, NOM_CAMPO, ORD_IMP, TAM_IMP, AUX_1, AUX_2, AUX_3, PRINT_CAMPO) "
                                             "values (:c, 'RELATORIO', :o, :t, 0, 0, 0, 'F')"),
                              {{QStringLiteral("c"), codigoTamanho}, {QStringLiteral("o"), argox ? 1 : 0}, {QStringLiteral("t"), argox ? 30 : 135}});
    }
    vk::db::Query existe(api.mainDb, &api.mainTx);
    existe.setSql(QStringLiteral("select count(*) from FORMATMRG where COD_MRG = :c and NOM_CAMPO = :n"));
    for (const auto& [nome, ordem] : camposOferecidos(codigo)) {
        // Looked up in upper case because that is how names are stored: "Nome" is searched and
        // inserted as "NOME", while its title keeps the mixed case.
        existe.setParams({{QStringLiteral("c"), codigo}, {QStringLiteral("n"), nome.toUpper()}});
        existe.Open();
        const bool ha = existe.Fields(0).AsInteger() > 0;
        existe.Close();
        if (ha)
            continue; // rows that exist keep their values
        // A new field starts with size 5, font 2 and the print flag off, so it has to be ticked in
        // the editor to be marked for printing.
        vk::dados::executaSql(api,
                              QStringLiteral("insert into FORMATMRG (COD_MRG, NOM_CAMPO, TIT_CAMPO, ORD_IMP, TAM_IMP, AUX_1, AUX_2, AUX_3, "
                                             "PRINT_CAMPO) values (:c, :n, :t, :o, 5, 2, 0, 0, 'F')"),
                              {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), nome.toUpper()}, {QStringLiteral("t"), nome},
                               {QStringLiteral("o"), ordem}});
    }
}

std::vector<CampoLayout> carregaLayout(TdtmAplicativo& api, int codigo)
{
    std::vector<CampoLayout> v;
    vk::db::Query q(api.mainDb, &api.mainTx);
    // The rows are read by position below, so the column list and the initialiser must change
    // together. Sorting is by name; ORD_IMP is only carried along as a value.
    q.setSql(QStringLiteral("select NOM_CAMPO, TIT_CAMPO, ORD_IMP, TAM_IMP, AUX_1, AUX_2, AUX_3, AUX_4, PRINT_CAMPO from FORMATMRG "
                            "where COD_MRG = :c order by NOM_CAMPO"));
    q.setParam(QStringLiteral("c"), codigo);
    // The flag is trimmed before the comparison, so a "T" padded with blanks still counts as on.
    for (q.Open(); !q.Eof(); q.Next())
        v.push_back({q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsInteger(), q.Fields(3).AsInteger(),
                     q.Fields(4).AsInteger(), q.Fields(5).AsInteger(), q.Fields(6).AsInteger(), q.Fields(7).AsString(),
                     q.Fields(8).AsString().trimmed() == QLatin1String("T")});
    q.Close();
    return v;
}

// Updates the size row, deletes the field rows and inserts the given ones. The caller must commit
// or roll back the steps together, because a delete kept without its inserts would leave the
// layout empty.
void confirmaLayout(TdtmAplicativo& api, int codigo, int codigoTamanho, const std::vector<CampoLayout>& campos, int largura,
                    int colunas)
{
    // The label takes width and columns as they come, 0 included. A report's width is written only
    // when it is one of the four; 0, meaning no button was checked, leaves the size row alone.
    if (codigo == kLayoutEtiquetaArgox)
        vk::dados::executaSql(api, QStringLiteral("update FORMATMRG set TAM_IMP = :t, ORD_IMP = :o where COD_MRG = :c"),
                              {{QStringLiteral("t"), largura}, {QStringLiteral("o"), colunas}, {QStringLiteral("c"), codigoTamanho}});
    else if (largura == 80 || largura == 95 || largura == 135 || largura == 160)
        vk::dados::executaSql(api, QStringLiteral("update FORMATMRG set TAM_IMP = :t where COD_MRG = :c"),
                              {{QStringLiteral("t"), largura}, {QStringLiteral("c"), codigoTamanho}});
    // Removes whatever is stored under the layout code, so the size row must lie under a different
    // one; with code 13 and size code 113 it survives.
    vk::dados::executaSql(api, QStringLiteral("delete from FORMATMRG where COD_MRG = :c"), {{QStringLiteral("c"), codigo}});
    vk::db::Query ins(api.mainDb, &api.mainTx);
    ins.setSql(QStringLiteral("insert into FORMATMRG (COD_MRG, NOM_CAMPO, TIT_CAMPO, ORD_IMP, TAM_IMP, AUX_1, AUX_2, AUX_3, AUX_4, "
                              "PRINT_CAMPO) values (:c, :n, :t, :o, :w, :f, :l, :k, :b, :p)"));
    for (const CampoLayout& c : campos) {
        if (c.nome.trimmed().isEmpty())
            continue; // a row whose name was emptied is dropped
        // Upper-casing comes before the cut, so the 30 characters are counted on the text that is
        // stored. Titles are cut at 30 and bar code models at 50.
        ins.setParams({{QStringLiteral("c"), codigo},
                       {QStringLiteral("n"), c.nome.toUpper().left(30)},
                       {QStringLiteral("t"), c.titulo.left(30)},
                       {QStringLiteral("o"), c.ordem},
                       {QStringLiteral("w"), c.tamanho},
                       {QStringLiteral("f"), c.fonte},
                       {QStringLiteral("l"), c.linha},
                       {QStringLiteral("k"), c.coluna},
                       {QStringLiteral("b"), c.modeloBarras.left(50)},
                       {QStringLiteral("p"), c.imprimir ? QStringLiteral("T") : QStringLiteral("F")}});
        ins.ExecSQL();
    }
}

} // namespace vk::etiquetas
