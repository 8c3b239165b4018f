// The default quick-grid options: sort orders, saved filters and search views of the forms,
// each registered only where absent, so users' changes survive and a row a step deleted comes
// back in its default form.
#include "AtualizacaoDados.h"
#include "TrabalhoDeEstrutura.h"

#include <data/RecordApi.h>
#include <platform/db/Query.h>
#include <tuple>

namespace vk::schema {

namespace {

// Options text for filters that open without a preset condition. It holds six slots separated by
// five carets, and the list variant below and the DEFAULT strings further down keep the same
// count, so a slot must not be dropped when one is edited.
const QString kOpcoes = QStringLiteral("Sem_Default^^Sem_CaseSensitive^^^");
// Differs from kOpcoes only in the fourth slot, which holds T. It goes with the pick-list filters
// that have no preset choice; the lists that do have one carry the same T in their own DEFAULT
// string.
const QString kOpcoesLista = QStringLiteral("Sem_Default^^Sem_CaseSensitive^T^^");

} // namespace

// Builds one column of a SELECT list as text. The result replaces whatever linha held, so a caller
// that assembles several columns must add up the pieces itself. For campo m.nom_mer, titulo
// Produto, largura 40 and virgula S it gives: cast( m.nom_mer as char(40)) "Produto" , followed by
// a line break.
void Format_Columm(const QString& campo, const QString& titulo, int largura, const QString& virgula, QString& linha)
{
    // The comma is added only for S, in either case; other text, including an empty one, leaves it
    // out. The last column before FROM needs that form, since a trailing comma there is a syntax
    // error.
    const QString sep = virgula.toUpper() == QLatin1String("S") ? QStringLiteral(",") : QString();
    // Without a title no alias is written, so the column keeps the name the database gives it.
    if (titulo.isEmpty()) {
        // A width of zero or less means no cast, and the expression passes through unchanged. With
        // width 10 the other branch gives cast( campo as char(10)).
        if (largura <= 0) linha = campo + sep;
        else linha = QStringLiteral("cast( ") + campo + QStringLiteral(" as char(") + QString::number(largura) + QStringLiteral(")) ") + sep;
    } else {
        // The alias is put in double quotes so a title with spaces, such as Codigo de barras,
        // stays one identifier. The blanks around it keep it apart from the expression before and
        // the comma after.
        const QString alias = QStringLiteral(" \"") + titulo + QStringLiteral("\" ");
        if (largura <= 0) linha = campo + alias + sep;
        else linha = QStringLiteral("cast( ") + campo + QStringLiteral(" as char(") + QString::number(largura) + QStringLiteral("))") + alias + sep;
    }
    // Each call ends its column with CRLF, so joined columns stay on separate lines of the
    // statement.
    linha += QStringLiteral("\r\n");
}

// Registers one sort order of a form unless it is already there. A row is identified by form and
// label together, so changing the search field or the ORDER BY in a call has no effect where that
// label exists, and changing the label adds a second row beside the old one. campoBusca must
// already end in ^T or ^F. The method does not commit; that is left to the caller.
void AtualizacaoDados::CadastraOpcao_grid_Ordem(const QString& form, const QString& ordem, const QString& campoBusca,
                                                const QString& ordemSql)
{
    RecordApi& m = principal();
    // Form names are stored in lower case, so FrmMercadorias_V2 becomes frmmercadorias_v2. Lookup
    // and insert must use the same folded key, or a form spelled with other capitals would get a
    // second set of rows. The label is not folded.
    const QString chave = form.toLower();
    // Only the presence of a row matters, hence the constant 1 as the selected column. When the
    // same form and label are registered twice in one run, the first call wins.
    if (m.SelectFile(QStringLiteral("1"), QStringLiteral("MENU_GRID_RAPIDO_ORDEM"), QStringLiteral("nome_form = :f and nome_Ordem = :o"),
                     {{QStringLiteral("f"), chave}, {QStringLiteral("o"), ordem}}))
        return;
    exec(m, QStringLiteral("INSERT INTO MENU_GRID_RAPIDO_ORDEM (nome_form, nome_Ordem, script_1, script_sql) VALUES (:f, :o, :c, :s)"),
         {{QStringLiteral("f"), chave}, {QStringLiteral("o"), ordem}, {QStringLiteral("c"), campoBusca}, {QStringLiteral("s"), ordemSql}});
}

// Registers one saved filter of a form unless form and filter name already have a row. The meaning
// of operadorLogico and operador2 depends on the shape of the filter: a range puts its connective
// and upper bound there, while a lookup filled by a statement puts two column names there. As with
// the sort orders, committing is left to the caller.
void AtualizacaoDados::CadastraOpcao_grid_Filtros(const QString& form, const QString& filtro, const QString& tipoDado,
                                                  const QString& campo, const QString& operador,
                                                  const QString& operadorLogico, const QString& operador2,
                                                  const QString& temSql, const QString& scriptSql, const QString& opcoes)
{
    const TrabalhoDeEstrutura estrutura;
    RecordApi& m = principal();
    // Same lower-case key as in the sort orders, so one form name reaches its rows in both tables.
    const QString chave = form.toLower();
    // Filters are looked up in their own table, so a filter may share its label with a sort order
    // of the same form, as Código often does.
    if (m.SelectFile(QStringLiteral("1"), QStringLiteral("MENU_GRID_RAPIDO_FILTROS"),
                     QStringLiteral("nome_form = :f and nome_filtro = :n"), {{QStringLiteral("f"), chave}, {QStringLiteral("n"), filtro}}))
        return;
    // The list is flat and alternates column name and value, so a column must be added or removed
    // together with its value or the pairs after it shift. The order differs from the parameter
    // list: operador2 and operadorLogico come last, and opcoes is stored in script_tmp.
    m.INSERTFILE_LOG(QStringLiteral("MENU_GRID_RAPIDO_FILTROS"),
                     {QStringLiteral("nome_form"), chave, QStringLiteral("Script_dofiltro"), QStringLiteral("^GRAVADO^"),
                      QStringLiteral("nome_filtro"), filtro, QStringLiteral("tipo_dado"), tipoDado, QStringLiteral("var_filtro"),
                      campo, QStringLiteral("operador_filtro"), operador, QStringLiteral("tem_sql"), temSql,
                      QStringLiteral("script_sql"), scriptSql, QStringLiteral("script_tmp"), opcoes,
                      QStringLiteral("operador_filtro_2"), operador2, QStringLiteral("operador_logico"), operadorLogico});
}

// Registers one search view unless its name exists. The name alone is the key, so there is one row
// per option, and the SELECT, its WHERE and its ORDER BY are stored as three separate texts. An
// existing row is left untouched even when all the other arguments differ.
void AtualizacaoDados::CadastraOpcao_grid(const QString& opcao, const QString& campoLigacao, const QString& fileLigacao,
                                          const QString& scriptSql, const QString& scriptWhere, const QString& scriptOrder)
{
    RecordApi& m = principal();
    // Folded to lower case before both lookup and insert, like the form names in the other two
    // tables.
    const QString chave = opcao.toLower();
    if (m.SelectFile(QStringLiteral("1"), QStringLiteral("MENU_GRID_RAPIDO"), QStringLiteral("nome_da_opcao = :o"),
                     {{QStringLiteral("o"), chave}}))
        return;
    exec(m, QStringLiteral("INSERT INTO MENU_GRID_RAPIDO (nome_da_opcao, campo_ligcao, file_ligcao, script_sql, script_where, "
                           "script_order) VALUES (:o, :c, :f, :s, :w, :r)"),
         {{QStringLiteral("o"), chave}, {QStringLiteral("c"), campoLigacao}, {QStringLiteral("f"), fileLigacao},
          {QStringLiteral("s"), scriptSql}, {QStringLiteral("w"), scriptWhere}, {QStringLiteral("r"), scriptOrder}});
}

// Registers the two orders of the index form directly, without the ordem helper used below, so the
// flag is written by hand in the field text: nome_ind^T is the preset order and cod_ind^F the
// alternative. Exactly one of the two should carry ^T.
void AtualizacaoDados::ConfigFrmPagarIndice()
{
    CadastraOpcao_grid_Ordem(QStringLiteral("frmPagarIndices"), QStringLiteral("Índice"), QStringLiteral("nome_ind^T"),
                             QStringLiteral("order by nome_ind"));
    CadastraOpcao_grid_Ordem(QStringLiteral("frmPagarIndices"), QStringLiteral("Código"), QStringLiteral("cod_ind^F"),
                             QStringLiteral("order by Cod_ind"));
}

void AtualizacaoDados::ConfigfrmConsultaPositivacao() {}

// Fills in the default orders and filters form by form, then commits once at the end. Running it
// again inserts nothing where the rows are still present, so a changed default here reaches only
// databases that lack that row. Among the forms given sort orders in this body, each has exactly
// one marked as preset; keep that when adding an order. Order fields are plain names, while filter
// fields usually carry the table alias of the form's statement.
void AtualizacaoDados::Ajusta_Padrao_dos_GRIDS_Ordem_Filtros()
{
    // Filter shapes of the saved-filter vocabulary.
    auto faixa = [this](const QString& f, const QString& nome, const QString& tipo, const QString& campo) {
        CadastraOpcao_grid_Filtros(f, nome, tipo, campo, QStringLiteral("02 >= Igual"), QStringLiteral("01 = and"),
                                   QStringLiteral("03 <="), QStringLiteral("F"), QString(), kOpcoes);
    };
    // These wrappers fix only the data type and pass the rest to faixa. They hold it by reference,
    // which is valid because none of them outlives this method.
    auto inteiro = [&](const QString& f, const QString& nome, const QString& campo) { faixa(f, nome, QStringLiteral("I = Integer"), campo); };
    auto data = [&](const QString& f, const QString& nome, const QString& campo) { faixa(f, nome, QStringLiteral("D = Data"), campo); };
    auto numero = [&](const QString& f, const QString& nome, const QString& campo) { faixa(f, nome, QStringLiteral("N = Numero"), campo); };
    // A text filter with one operator and wildcards on both sides, so the typed text matches
    // anywhere in the column: silva also finds Maria da Silva Souza where the comparison ignores
    // case. The second operator stays empty because there is only one value to compare.
    auto contem = [this](const QString& f, const QString& nome, const QString& campo) {
        CadastraOpcao_grid_Filtros(f, nome, QStringLiteral("A = String"), campo, QStringLiteral("08 Like %<parametro>%"),
                                   QStringLiteral("00"), QString(), QStringLiteral("F"), QString(), kOpcoes);
    };
    // An equality filter over a fixed list. linhas holds one choice per CRLF-separated line as
    // label=value, so Ativo=T shows Ativo and compares with T. opcoes is left to the caller
    // because some lists start with a preset condition and others do not.
    auto escolha = [this](const QString& f, const QString& nome, const QString& campo, const QString& linhas,
                          const QString& opcoes) {
        CadastraOpcao_grid_Filtros(f, nome, QStringLiteral("A = String"), campo, QStringLiteral("01 = Igual"),
                                   QStringLiteral("00"), QString(), QStringLiteral("O"), linhas, opcoes);
    };
    // Appends the preset flag to the search field, so NOM_MER with true is stored as NOM_MER^T and
    // COD_RED with false as COD_RED^F. Callers pass the bare field name; a flag written there as
    // well would be doubled.
    auto ordem = [this](const QString& f, const QString& nome, const QString& campo, bool padrao, const QString& sql) {
        CadastraOpcao_grid_Ordem(f, nome, campo + (padrao ? QStringLiteral("^T") : QStringLiteral("^F")), sql);
    };

    // Products: the register's quick search by name first.
    const QString mer = QStringLiteral("FrmMercadorias_V2");
    // The field is the bare column name, while the ORDER BY needs the alias m. Both must agree
    // with the statement that the form runs.
    ordem(mer, QStringLiteral("Nome do produto"), QStringLiteral("NOM_MER"), true, QStringLiteral("order by m.nom_mer"));
    ordem(mer, QStringLiteral("Código"), QStringLiteral("COD_RED"), false, QStringLiteral("order by m.cod_red"));
    ordem(mer, QStringLiteral("Código de barras"), QStringLiteral("COD_BAR"), false, QStringLiteral("order by m.cod_bar"));
    ordem(mer, QStringLiteral("Referência"), QStringLiteral("REF_MER"), false, QStringLiteral("order by m.ref_mer"));

    // Customers: the register's quick search by name first.
    const QString cli = QStringLiteral("FrmClientesBD_v2");
    ordem(cli, QStringLiteral("Nome do cliente"), QStringLiteral("Nome"), true, QStringLiteral("order by c.Nome"));
    // One name serves as search field and as ORDER BY column: Cidade gives cidade^F and order by
    // c.cidade. A column from another table cannot be added to this list, because the alias c is
    // fixed. Labels go through fromUtf8 since Código has an accent, which QLatin1String would
    // split into two wrong characters.
    for (const auto& [nome, campo] : {std::pair{"Nome fantasia", "Fantasia"}, std::pair{"Código", "Codigo"}, std::pair{"Cidade", "cidade"},
                                      std::pair{"CNPJ", "CNPJ"}, std::pair{"CPF", "Cpf"}, std::pair{"IE", "IE"}, std::pair{"Telefone", "fone1"},
                                      std::pair{"Celular", "celular"}})
        ordem(cli, QString::fromUtf8(nome), QLatin1String(campo), false, QStringLiteral("order by c.") + QLatin1String(campo));
    // Customer groups.
    const QString grupos = QStringLiteral("frmClientesCat");
    // The ORDER BY has no alias here, unlike for the customers above.
    ordem(grupos, QStringLiteral("Grupo"), QStringLiteral("CATEGORIA"), true, QStringLiteral("order by categoria"));
    ordem(grupos, QStringLiteral("Código"), QStringLiteral("CONTROL"), false, QStringLiteral("order by control"));

    // The searches of the counter (product: F7 or an unknown code; customer: F3): their
    // fields are the columns' titles of the option's statement.
    const QString buscaMer = QStringLiteral("frmBuscaProduto_pdr");
    // Search field and sort column differ on purpose: the field is the title shown in the result,
    // Produto, while the ORDER BY uses the real column m.nom_mer. The titles are unaccented, so
    // Codigo must not be corrected to match its label Código.
    ordem(buscaMer, QStringLiteral("Nome do produto"), QStringLiteral("Produto"), true, QStringLiteral("order by m.nom_mer"));
    ordem(buscaMer, QStringLiteral("Código"), QStringLiteral("Codigo"), false, QStringLiteral("order by m.cod_red"));
    ordem(buscaMer, QStringLiteral("Código de barras"), QStringLiteral("Codigo de barras"), false, QStringLiteral("order by m.cod_bar"));
    ordem(buscaMer, QStringLiteral("Referência"), QStringLiteral("Referencia"), false, QStringLiteral("order by m.ref_mer"));
    const QString buscaCli = QStringLiteral("frmBuscaCliente");
    ordem(buscaCli, QStringLiteral("Nome do cliente"), QStringLiteral("Nome"), true, QStringLiteral("order by c.nome"));
    // Three values are needed because the title and the column are spelled differently: CPF is
    // stored as CPF^F and sorts by c.cpf. Each tuple deduces to three const char pointers, which
    // gives the braced list a single element type.
    for (const auto& [nome, campo, coluna] : {std::tuple{"Código", "Codigo", "codigo"}, std::tuple{"CPF", "CPF", "cpf"},
                                              std::tuple{"CNPJ", "CNPJ", "cnpj"}, std::tuple{"Cidade", "Cidade", "cidade"}})
        ordem(buscaCli, QString::fromUtf8(nome), QLatin1String(campo), false, QStringLiteral("order by c.") + QLatin1String(coluna));

    // The registers' searches (nature, supplier, carrier, salesperson, department, note history):
    // "Localizar por" by name first, by code and the columns looked for; each searches its title in
    // the option's statement.
    struct OrdemBusca {
        // The form name of the search, repeated on each of its rows and folded to lower case when
        // registered.
        const char* busca;
        const char* nome;
        // The column title in the search's statement, not a database column. It may hold accents
        // and spaces, as Descrição 1 does.
        const char* campo;
        // A complete ORDER BY clause, with the alias used by that search's statement. It is
        // converted as Latin-1, so it has to stay plain ASCII.
        const char* sql;
        // Becomes the ^T or ^F suffix. In this table it is true once for each search, on its name
        // or description row.
        bool padrao;
    };
    // Some clauses have a second column to settle ties: many natures can share a CFOP, and
    // suppliers a city, so those are then sorted by name. Without it the order within a CFOP or
    // city would be left to the database.
    static const OrdemBusca buscas[] = {
        {"frmBuscaNatureza", "Natureza", "Natureza", "order by n.nom_nat", true},
        {"frmBuscaNatureza", "CFOP", "CFOP", "order by n.cfop, n.nom_nat", false},
        {"frmBuscaNatureza", "Código", "Codigo", "order by n.cod_nat", false},
        {"frmBuscaFornecedor", "Nome", "Nome", "order by f.nome", true},
        {"frmBuscaFornecedor", "Código", "Codigo", "order by f.codigo", false},
        {"frmBuscaFornecedor", "CNPJ", "CNPJ", "order by f.cnpj", false},
        {"frmBuscaFornecedor", "Cidade", "Cidade", "order by f.nom_cidade, f.nome", false},
        {"frmBuscaTransportador", "Nome", "Nome", "order by t.nome_tra", true},
        {"frmBuscaTransportador", "Código", "Codigo", "order by t.cod_tra", false},
        {"frmBuscaTransportador", "CNPJ", "CNPJ", "order by t.cnpj_tra", false},
        {"frmBuscaVendedor", "Nome", "Nome", "order by v.nom_ven", true},
        {"frmBuscaVendedor", "Código", "Codigo", "order by v.cod_ven", false},
        {"frmBuscaDepartamentos", "Departamento", "Departamento", "order by d.nom_dep", true},
        {"frmBuscaDepartamentos", "Código", "Codigo", "order by d.cod_dep", false},
        {"frmBuscaHistorico", "Descrição", "Descrição 1", "order by h.obs1", true},
        {"frmBuscaHistorico", "Código", "Codigo", "order by h.cod_his", false},
    };
    // Here the field also goes through fromUtf8, unlike in the customer loops, because Descrição 1
    // has accents. That row ends up as form frmbuscahistorico, label Descrição, field Descrição
    // 1^T and order by h.obs1.
    for (const OrdemBusca& o : buscas)
        ordem(QLatin1String(o.busca), QString::fromUtf8(o.nome), QString::fromUtf8(o.campo), o.padrao, QLatin1String(o.sql));

    // Agronomic prescriptions: technicians, products with prescription data, prescriptions.
    const QString tec = QStringLiteral("frmReceituarioTecnicos");
    ordem(tec, QStringLiteral("Nome do técnico"), QStringLiteral("NOM_TEC"), true, QStringLiteral("order by t.nom_tec"));
    ordem(tec, QStringLiteral("Código"), QStringLiteral("COD_TEC"), false, QStringLiteral("order by t.cod_tec"));
    const QString recMer = QStringLiteral("frmReceituarioCad_mercadoria");
    ordem(recMer, QStringLiteral("Nome do produto"), QStringLiteral("NOM_MER"), true, QStringLiteral("order by m.nom_mer"));
    ordem(recMer, QStringLiteral("Código"), QStringLiteral("COD_RED"), false, QStringLiteral("order by m.cod_red"));
    ordem(recMer, QStringLiteral("Código de barras"), QStringLiteral("COD_BAR"), false, QStringLiteral("order by m.cod_bar"));
    const QString rec = QStringLiteral("frmReceituarioCad_Receitas_v2");
    // Numbers and dates of prescriptions sort descending, so the highest and latest come first;
    // only the customer name runs upwards.
    ordem(rec, QStringLiteral("Número da receita"), QStringLiteral("NRO_REC"), true, QStringLiteral("order by r.nro_rec desc"));
    ordem(rec, QStringLiteral("Cliente"), QStringLiteral("NOM_CLI"), false, QStringLiteral("order by r.nom_cli"));
    ordem(rec, QStringLiteral("Nota fiscal"), QStringLiteral("NRO_NOTA"), false, QStringLiteral("order by r.nro_nota desc"));
    ordem(rec, QStringLiteral("Data"), QStringLiteral("DATA_OPE"), false, QStringLiteral("order by r.data_ope desc"));
    // Filter fields are used in a condition, so they are written with the alias r, while the order
    // fields above are not.
    inteiro(rec, QStringLiteral("Número da receita"), QStringLiteral("r.nro_rec"));
    contem(rec, QStringLiteral("Cliente"), QStringLiteral("r.nom_cli"));
    data(rec, QStringLiteral("Data"), QStringLiteral("r.data_ope"));

    // Salespeople.
    const QString ven = QStringLiteral("frmVendedor");
    ordem(ven, QStringLiteral("Nome do vendedor"), QStringLiteral("Nom_ven"), true, QStringLiteral("order by v.Nom_ven"));
    ordem(ven, QStringLiteral("Código"), QStringLiteral("Cod_ven"), false, QStringLiteral("order by v.Cod_ven"));
    ordem(ven, QStringLiteral("Cidade"), QStringLiteral("cidade"), false, QStringLiteral("order by v.cidade"));
    ordem(ven, QStringLiteral("CPF"), QStringLiteral("Cpf_ven"), false, QStringLiteral("order by v.Cpf_ven"));
    inteiro(ven, QStringLiteral("Código"), QStringLiteral("v.cod_ven"));
    contem(ven, QStringLiteral("Nome do vendedor"), QStringLiteral("v.nom_ven"));
    contem(ven, QStringLiteral("CPF do vendedor"), QStringLiteral("v.cpf_ven"));
    contem(ven, QStringLiteral("Cidade do vendedor"), QStringLiteral("v.cidade"));
    // Opens already restricted to active salespeople: the first slot is DEFAULT in place of
    // Sem_Default and the second holds the condition itself. The column is named both in the
    // filter field and in that condition, so a rename has to touch both.
    escolha(ven, QStringLiteral("Ativo / inativo"), QStringLiteral("v.ven_ativo"), QStringLiteral("Ativo=T\r\nInativo=F"),
            QStringLiteral("DEFAULT^(v.ven_ativo = \"T\" )^Sem_CaseSensitive^T^^"));

    // Flex-balance movements.
    const QString flex = QStringLiteral("frmSaldoFlex");
    ordem(flex, QStringLiteral("Nome do vendedor"), QStringLiteral("Nom_ven"), true, QStringLiteral("order by V.Nom_ven"));
    ordem(flex, QStringLiteral("Data"), QStringLiteral("Data"), false, QStringLiteral("order by M.Data desc"));
    ordem(flex, QStringLiteral("Historico"), QStringLiteral("Historico"), false, QStringLiteral("order by M.Historico"));
    // A range on an amount, so typing 10 and 50 keeps the movements from 10 through 50, both
    // included.
    numero(flex, QStringLiteral("Valor de lançamento"), QStringLiteral("M.VLR_SALDO_FLEX"));
    contem(flex, QStringLiteral("Nome do vendedor"), QStringLiteral("v.nom_ven"));
    contem(flex, QStringLiteral("Histórico"), QStringLiteral("m.Historico"));
    data(flex, QStringLiteral("Data"), QStringLiteral("m.data"));

    // Commission policies (in-memory lists: ordered by the client dataset).
    const QString comPro = QStringLiteral("frmVendedoresComissaopro");
    // Stored in the column that elsewhere holds an ORDER BY clause. It marks lists sorted in
    // memory, so whatever reads script_sql must not append this text to a statement.
    const QString cds = QStringLiteral("ClientDataSet");
    ordem(comPro, QStringLiteral("Nome do produto"), QStringLiteral("Nom_Mer"), true, cds);
    ordem(comPro, QStringLiteral("Código"), QStringLiteral("Cod_Red"), false, cds);
    ordem(comPro, QStringLiteral("Código de barras"), QStringLiteral("Cod_Bar"), false, cds);
    const QString comCli = QStringLiteral("frmVendedoresComissaCli");
    ordem(comCli, QStringLiteral("Nome do cliente"), QStringLiteral("Nom_Mer"), true, cds);
    ordem(comCli, QStringLiteral("Código"), QStringLiteral("Cod_cli"), false, cds);

    // Staff.
    const QString fun = QStringLiteral("frmFuncionario");
    ordem(fun, QStringLiteral("Nome do funcionário"), QStringLiteral("Nom_mec"), true, QStringLiteral("order by m.Nom_mec"));
    ordem(fun, QStringLiteral("Código"), QStringLiteral("Cod_mec"), false, QStringLiteral("order by m.Cod_mec"));
    ordem(fun, QStringLiteral("Cidade"), QStringLiteral("cid_fun"), false, QStringLiteral("order by m.cid_fun"));
    ordem(fun, QStringLiteral("CPF"), QStringLiteral("Cpf_Fun"), false, QStringLiteral("order by m.Cpf_Fun"));
    inteiro(fun, QStringLiteral("Código"), QStringLiteral("m.cod_mec"));
    contem(fun, QStringLiteral("Nome do funcionário"), QStringLiteral("m.nom_mec"));
    contem(fun, QStringLiteral("CPF do funcionário"), QStringLiteral("m.cpf_fun"));
    contem(fun, QStringLiteral("Cidade do funcionário"), QStringLiteral("m.cid_fun"));

    // Suppliers.
    const QString forn = QStringLiteral("frmFornecedor");
    ordem(forn, QStringLiteral("Nome do fornecedor"), QStringLiteral("Nome"), true, QStringLiteral("order by f.Nome"));
    ordem(forn, QStringLiteral("Nome fantasia"), QStringLiteral("fan_for"), false, QStringLiteral("order by f.fan_for"));
    ordem(forn, QStringLiteral("Código"), QStringLiteral("Codigo"), false, QStringLiteral("order by f.Codigo"));
    ordem(forn, QStringLiteral("Cidade"), QStringLiteral("nom_cidade"), false, QStringLiteral("order by f.nom_cidade"));
    ordem(forn, QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), false, QStringLiteral("order by f.CNPJ"));
    ordem(forn, QStringLiteral("CPF"), QStringLiteral("Cpf_For"), false, QStringLiteral("order by f.Cpf_For"));
    ordem(forn, QStringLiteral("IE"), QStringLiteral("IE"), false, QStringLiteral("order by f.IE"));
    inteiro(forn, QStringLiteral("Código"), QStringLiteral("f.codigo"));
    // The labels name the owner of the field, as in CNPJ do fornecedor, and are therefore
    // different from the order labels. They are half of the lookup key, so rewording one creates a
    // new filter on databases that have the old one.
    const std::pair<const char*, const char*> fornFiltros[] = {
        {"Nome do fornecedor", "f.nome"}, {"Nome fantasia", "f.Fan_for"},  {"CNPJ do fornecedor", "f.cnpj"},
        {"CPF do fornecedor", "f.cpf_for"}, {"IE do fornecedor", "f.IE"}, {"Cidade do fornecedor", "f.nom_cidade"}};
    for (const auto& [nome, campo] : fornFiltros) contem(forn, QString::fromUtf8(nome), QLatin1String(campo));
    escolha(forn, QStringLiteral("Ativo / inativo"), QStringLiteral("f.ativo"), QStringLiteral("Ativo=T\r\nInativo=F"),
            QStringLiteral("DEFAULT^(f.ativo = \"T\" )^Sem_CaseSensitive^T^^"));
    // Uses the list options without a preset condition, so both kinds of supplier show at first,
    // unlike the active filter above. The stored values are F and J; the labels are for display.
    escolha(forn, QStringLiteral("Físico / jurídico"), QStringLiteral("f.tipo"), QStringLiteral("Físico=F\r\nJurídico=J"), kOpcoesLista);
    const QString grupoForn = QStringLiteral("frmFornecedor_Cat");
    ordem(grupoForn, QStringLiteral("Grupo"), QStringLiteral("Nom_cat"), true, QStringLiteral("order by Nom_cat"));
    ordem(grupoForn, QStringLiteral("Código"), QStringLiteral("Cat_for"), false, QStringLiteral("order by Cat_for"));

    // Carriers.
    const QString tra = QStringLiteral("frmTransportador");
    ordem(tra, QStringLiteral("Nome do transportador"), QStringLiteral("Nome_Tra"), true, QStringLiteral("order by t.Nome_Tra"));
    // The second value is used twice, as search field and after the alias t: Placa gives Pla_vei^F
    // and order by t.Pla_vei. All six are therefore columns reachable through t.
    const std::pair<const char*, const char*> traOrdens[] = {
        {"Código", "Cod_tra"}, {"Cidade", "cid_tra"}, {"CNPJ", "cnpj_Tra"}, {"CPF", "cpf_tra"}, {"IE", "IE_tra"}, {"Placa", "Pla_vei"}};
    for (const auto& [nome, campo] : traOrdens)
        ordem(tra, QString::fromUtf8(nome), QLatin1String(campo), false, QStringLiteral("order by t.") + QLatin1String(campo));
    inteiro(tra, QStringLiteral("Código"), QStringLiteral("t.cod_tra"));
    const std::pair<const char*, const char*> traFiltros[] = {
        {"Nome do transportador", "t.nome_tra"}, {"CNPJ do transportador", "t.cnpj_tra"}, {"CPF do transportador", "t.cpf_tra"},
        {"Cidade do transportador", "t.cid_tra"}};
    for (const auto& [nome, campo] : traFiltros) contem(tra, QString::fromUtf8(nome), QLatin1String(campo));

    // Sundry payees.
    const QString div = QStringLiteral("frmContasDiversas");
    // The preset order is the name; code and origin are alternatives. The filters below cover the
    // same three columns, the code as a range and the two texts by partial match.
    ordem(div, QStringLiteral("Nome"), QStringLiteral("Nome_cad"), true, QStringLiteral("order by c.Nome_cad"));
    ordem(div, QStringLiteral("Código"), QStringLiteral("Cod_cad"), false, QStringLiteral("order by c.Cod_cad"));
    ordem(div, QStringLiteral("Origem"), QStringLiteral("Bai_cad"), false, QStringLiteral("order by c.Bai_cad"));
    inteiro(div, QStringLiteral("Código"), QStringLiteral("c.cod_cad"));
    contem(div, QStringLiteral("Nome"), QStringLiteral("c.nome_cad"));
    contem(div, QStringLiteral("Origem"), QStringLiteral("c.bai_cad"));

    // Optical lens orders.
    const QString otica = QStringLiteral("frmPedidos_Otica_V2");
    ordem(otica, QStringLiteral("Nome do cliente"), QStringLiteral("Cliente"), true, QStringLiteral("order by p.Cliente"));
    ordem(otica, QStringLiteral("Nome do médico"), QStringLiteral("Medico"), false, QStringLiteral("order by p.Medico"));
    ordem(otica, QStringLiteral("Pedido"), QStringLiteral("nro_ped"), false, QStringLiteral("order by p.nro_ped"));
    // The two laboratory dates sort ascending, so the oldest comes first, unlike the descending
    // dates of the prescriptions.
    ordem(otica, QStringLiteral("Data entrada laboratório"), QStringLiteral("data_ent_lab"), false,
          QStringLiteral("order by p.data_ent_lab"));
    ordem(otica, QStringLiteral("Data saída laboratório"), QStringLiteral("data_sai_lab"), false,
          QStringLiteral("order by p.data_sai_lab"));
    inteiro(otica, QStringLiteral("Pedido"), QStringLiteral("p.nro_ped"));
    contem(otica, QStringLiteral("Nome do cliente"), QStringLiteral("p.cliente"));
    contem(otica, QStringLiteral("Nome do médico"), QStringLiteral("p.medico"));
    data(otica, QStringLiteral("Data entrada laboratório"), QStringLiteral("p.data_ent_lab"));
    data(otica, QStringLiteral("Data saída laboratório"), QStringLiteral("p.data_sai_lab"));

    // Pending invoices.
    const QString pend = QStringLiteral("frmVendasBDv40_v2_NotasPendentes");
    // This form gets filters only and no sort orders here. Its fields come from two aliases, n for
    // the invoice numbers and date and o for the names, so both must be present in the statement
    // being filtered.
    inteiro(pend, QStringLiteral("Número da venda"), QStringLiteral("n.nro_ven"));
    inteiro(pend, QStringLiteral("Número da nota"), QStringLiteral("n.nro_nota"));
    contem(pend, QStringLiteral("Cliente"), QStringLiteral("o.nom_cli"));
    contem(pend, QStringLiteral("Vendedor"), QStringLiteral("o.nom_ven"));
    data(pend, QStringLiteral("Data de emissão"), QStringLiteral("n.data_emi"));
    escolha(pend, QStringLiteral("Nota impressa"), QStringLiteral("n.nota_imp"), QStringLiteral("Impressa=T\r\nNão impressa=F"),
            kOpcoesLista);

    // CT-e list.
    const QString cte = QStringLiteral("frmCte");
    // Remetente, Destinatario and NOMEMOTORISTA are written without an alias, while the remaining
    // orders use c. The unprefixed names have to match names that the form's statement provides.
    ordem(cte, QStringLiteral("Nome do Remetente"), QStringLiteral("Remetente"), true, QStringLiteral("order by Remetente"));
    ordem(cte, QStringLiteral("Nome do Destinatario"), QStringLiteral("Destinatario"), false, QStringLiteral("order by Destinatario"));
    ordem(cte, QStringLiteral("Nota CTE"), QStringLiteral("nro_cte"), false, QStringLiteral("order by c.nro_cte"));
    ordem(cte, QStringLiteral("Emissão"), QStringLiteral("Data_emi"), false, QStringLiteral("order by c.Data_emi desc"));
    ordem(cte, QStringLiteral("Nome do Motorista"), QStringLiteral("NOMEMOTORISTA"), false, QStringLiteral("order by NOMEMOTORISTA"));
    ordem(cte, QStringLiteral("Cidade inicial"), QStringLiteral("cid_ini"), false, QStringLiteral("order by c.cid_ini"));
    ordem(cte, QStringLiteral("Cidade final"), QStringLiteral("cid_fim"), false, QStringLiteral("order by c.cid_fim"));
    contem(cte, QStringLiteral("Nome do Motorista"), QStringLiteral("NOMEMOTORISTA"));
    contem(cte, QStringLiteral("Cidade inicial"), QStringLiteral("c.cid_ini"));
    contem(cte, QStringLiteral("Cidade final"), QStringLiteral("c.cid_fim"));
    // Called directly because this shape fits none of the helpers: the choices come from a
    // statement, marked by T. The operator is empty, and the next two arguments hold codigo and
    // Nome, the columns of the SELECT, in place of a connective and a second operator. The filter
    // compares c.cod_Remet, an integer code, while the list is sorted by name.
    CadastraOpcao_grid_Filtros(cte, QStringLiteral("Remetente"), QStringLiteral("I = Integer"), QStringLiteral("c.cod_Remet"),
                               QString(), QStringLiteral("codigo"), QStringLiteral("Nome"), QStringLiteral("T"),
                               QStringLiteral("select codigo,nome from clientesTmp order by nome"),
                               QStringLiteral("DO_VORLEN"));
    // Same shape as the sender filter, but reading from clientes instead of clientesTmp and
    // carrying a different options text. The accented name also makes it a different label from
    // the order Nome do Destinatario.
    CadastraOpcao_grid_Filtros(cte, QString::fromUtf8("Destinatário"), QStringLiteral("I = Integer"), QStringLiteral("c.cod_Desti"),
                               QString(), QStringLiteral("codigo"), QStringLiteral("Nome"), QStringLiteral("T"),
                               QStringLiteral("select codigo,nome from clientes order by nome"), QStringLiteral("DO_RECEBER"));
    inteiro(cte, QStringLiteral("Nota Cte"), QStringLiteral("c.NRO_NOTA_CTE"));
    data(cte, QString::fromUtf8("Data de emissão"), QStringLiteral("c.data_emi"));
    // Like escolha, but typed as an integer, because the CT-e columns hold numeric codes, and
    // bound to this form and to the options without a preset. Only the form, the operators and the
    // options are fixed; the caller supplies label, column and choices.
    const auto escolhaInteira = [&](const QString& nome, const QString& campo, const QString& linhas) {
        CadastraOpcao_grid_Filtros(cte, nome, QStringLiteral("I = Integer"), campo, QStringLiteral("01 = Igual"), QStringLiteral("00"), QString(),
                                   QStringLiteral("O"), linhas, kOpcoesLista);
    };
    // The labels contain digits and hyphens themselves; the stored value is what follows the
    // equals sign. Choosing 1 - FOB - a pagar=1 therefore compares c.for_pag with 1.
    escolhaInteira(QStringLiteral("CIF / FOB"), QStringLiteral("c.for_pag"), QStringLiteral("0 - CIF - pago=0\r\n1 - FOB - a pagar=1\r\n2 - Outros=2"));
    // Four roles with the values 0 to 3. The payer list below has only two and gives Destinatário
    // the value 1, where here it is 3, so the two lists cannot share their text.
    escolhaInteira(QStringLiteral("Tomador"), QStringLiteral("c.tomador"),
                   QString::fromUtf8("0 - Remetente=0\r\n1 - Expedidor=1\r\n2 - Recebedor=2\r\n3 - Destinatário=3"));
    escolhaInteira(QStringLiteral("Quem paga"), QStringLiteral("c.quem_paga"), QString::fromUtf8("0 - Remetente=0\r\n1 - Destinatário=1"));

    // Company vehicles.
    const QString vei = QStringLiteral("frmVeiculosEmpresa_V2");
    // The preset order is Veículo, registered third: the flag decides it, not the position of the
    // call.
    ordem(vei, QStringLiteral("Codigo"), QStringLiteral("cod_vei"), false, QStringLiteral("order by v.cod_vei"));
    ordem(vei, QStringLiteral("Placa"), QStringLiteral("Pla_vei"), false, QStringLiteral("order by v.pla_vei"));
    ordem(vei, QStringLiteral("Veículo"), QStringLiteral("Desc_vei"), true, QStringLiteral("order by v.Desc_vei"));
    ordem(vei, QStringLiteral("Renavan"), QStringLiteral("Renavan"), false, QStringLiteral("order by v.Renavan"));
    // These six columns are all matched as text, including Renavan and RNTRC, so part of a number
    // is enough to find a vehicle. The code is the only range filter of this form.
    const std::pair<const char*, const char*> veiFiltros[] = {{"Veículo", "v.Desc_vei"}, {"Proprietário", "v.nome_prop"},
                                                              {"Placa", "v.Pla_vei"},     {"RENAVAN", "v.Renavan"},
                                                              {"CPF/CNPJ", "v.cpf_cnpj"}, {"RNTRC", "v.RNTRC"}};
    for (const auto& [nome, campo] : veiFiltros) contem(vei, QString::fromUtf8(nome), QLatin1String(campo));
    inteiro(vei, QStringLiteral("Código"), QStringLiteral("v.cod_vei"));

    // The cheque register (receivables) and the customer's account history.
    const QString chq = QStringLiteral("frmReceberChequeDig_V2");
    // The four dates sort newest first, names and numbers upwards. The statement needs two
    // aliases, ch for the cheque and cl for the customer.
    ordem(chq, QStringLiteral("Data emissão"), QStringLiteral("data_emi"), true, QStringLiteral("order by ch.data_emi desc"));
    ordem(chq, QStringLiteral("Data vencimento"), QStringLiteral("data_ven"), false, QStringLiteral("order by ch.data_ven desc"));
    ordem(chq, QStringLiteral("Data compensado"), QStringLiteral("data_comp"), false, QStringLiteral("order by ch.data_comp desc"));
    ordem(chq, QStringLiteral("Data retorno"), QStringLiteral("data_ret"), false, QStringLiteral("order by ch.data_ret  desc"));
    ordem(chq, QStringLiteral("Nome cliente"), QStringLiteral("nome"), false, QStringLiteral("order by cl.nome"));
    ordem(chq, QStringLiteral("Nome do cheque"), QStringLiteral("nom_chq"), false, QStringLiteral("order by ch.nom_chq"));
    ordem(chq, QStringLiteral("Repassado para.."), QStringLiteral("repassado_a"), false, QStringLiteral("order by ch.repassado_a"));
    ordem(chq, QStringLiteral("Número do cheque"), QStringLiteral("nro_chq"), false, QStringLiteral("order by ch.nro_chq"));
    inteiro(chq, QStringLiteral("Número agencia"), QStringLiteral("ch.nro_age"));
    inteiro(chq, QStringLiteral("Número do cheque"), QStringLiteral("ch.nro_chq"));
    inteiro(chq, QStringLiteral("Número do banco"), QStringLiteral("ch.cod_ban"));
    // Two different names: the customer comes from cl, while the filter below looks at the name
    // stored with the cheque in ch. They can differ when a customer hands over someone else's
    // cheque.
    contem(chq, QStringLiteral("Nome do cliente"), QStringLiteral("cl.nome"));
    contem(chq, QStringLiteral("Nome do cheque"), QStringLiteral("ch.nom_chq"));
    // The values look reversed because the column records clearing, not activity: an active cheque
    // is one whose chq_comp is F, and a cleared one has T.
    escolha(chq, QStringLiteral("Cheque ativo"), QStringLiteral("ch.chq_comp"), QStringLiteral("Ativo=F\r\nCompensado=T"), kOpcoesLista);
    escolha(chq, QStringLiteral("Cheque retornado"), QStringLiteral("ch.chq_retornado"), QStringLiteral("Retornado=T\r\nNão retornado=F"), kOpcoesLista);
    data(chq, QStringLiteral("Data de emissão"), QStringLiteral("ch.data_emi"));
    data(chq, QStringLiteral("Data compensado"), QStringLiteral("ch.data_comp"));
    data(chq, QStringLiteral("Data de vencimento"), QStringLiteral("ch.data_ven"));
    data(chq, QStringLiteral("Data de retorno"), QStringLiteral("ch.data_ret"));
    const QString hist = QStringLiteral("frmClientesContasJaPagas_V2");
    // The fields carry no alias here, and the preset order is the second call, emission date with
    // the newest first.
    ordem(hist, QStringLiteral("Número da venda"), QStringLiteral("documento"), false, QStringLiteral("order by documento"));
    ordem(hist, QStringLiteral("Data de emissão"), QStringLiteral("data"), true, QStringLiteral("order by data desc"));
    ordem(hist, QStringLiteral("Operação"), QStringLiteral("tipo"), false, QStringLiteral("order by Tipo"));
    ordem(hist, QStringLiteral("Forma de pagamento"), QStringLiteral("pagamento"), false, QStringLiteral("order by Pagamento"));

    // Cash desk closing.
    const QString caixa = QStringLiteral("frmFechamentoCx");
    // Desk number is unique enough to stand alone here, while date and operator fall back on it.
    // Two closings of the same day then appear by number, for example 7 before 8.
    ordem(caixa, QStringLiteral("Número do caixa"), QStringLiteral("NRO_CAI"), true, QStringLiteral("order by nro_cai"));
    ordem(caixa, QStringLiteral("Data do caixa"), QStringLiteral("DATA_CAI"), false, QStringLiteral("order by data_cai, nro_cai"));
    ordem(caixa, QStringLiteral("Operador"), QStringLiteral("OPERADOR"), false, QStringLiteral("order by operador, nro_cai"));

    // Purchase notes, sales invoices and natures of operation: their lists open by emission date,
    // newest first (natures by name), and "Localizar por" offers the columns a clerk looks for.
    const QString compras = QStringLiteral("frmCompras");
    ordem(compras, QStringLiteral("Data de emissão"), QStringLiteral("DATA_EMI"), true, QStringLiteral("order by c.data_emi desc"));
    // Sorting by supplier keeps the notes of one supplier together and, within that group, puts
    // the latest emission first. The supplier name comes from f, the dates from c.
    ordem(compras, QStringLiteral("Fornecedor"), QStringLiteral("NOME"), false, QStringLiteral("order by f.nome, c.data_emi desc"));
    ordem(compras, QStringLiteral("Nota fiscal"), QStringLiteral("NRO_NOT"), false, QStringLiteral("order by c.nro_not"));
    ordem(compras, QStringLiteral("Data de entrada"), QStringLiteral("DATA_ENT"), false, QStringLiteral("order by c.data_ent desc"));
    // This name is also the beginning of the pending invoices form, but rows are looked up by
    // equality, so the two keep separate options.
    const QString notas = QStringLiteral("frmVendasBDv40_v2");
    ordem(notas, QStringLiteral("Data de emissão"), QStringLiteral("DATA_EMI"), true, QStringLiteral("order by n.data_emi desc"));
    ordem(notas, QStringLiteral("Cliente"), QStringLiteral("NOM_CLI"), false, QStringLiteral("order by o.nom_cli, n.data_emi desc"));
    ordem(notas, QStringLiteral("Nota fiscal"), QStringLiteral("NRO_NOTA"), false, QStringLiteral("order by n.nro_nota desc"));
    ordem(notas, QStringLiteral("Número da venda"), QStringLiteral("NRO_VEN"), false, QStringLiteral("order by n.nro_ven desc"));
    const QString natureza = QStringLiteral("frmNatureza");
    ordem(natureza, QStringLiteral("Natureza"), QStringLiteral("NOM_NAT"), true, QStringLiteral("order by n.nom_nat"));
    ordem(natureza, QStringLiteral("CFOP"), QStringLiteral("CFOP"), false, QStringLiteral("order by n.cfop, n.nom_nat"));
    ordem(natureza, QStringLiteral("Código"), QStringLiteral("COD_NAT"), false, QStringLiteral("order by n.cod_nat"));
    // The general cash book's entries: newest first, found by account, history or number.
    const QString livro = QStringLiteral("frmMovCaixa");
    // The movement number breaks ties within a day: of entries 120 and 121 on the same date, 121
    // comes first. The account and history orders below fall back on the date only.
    ordem(livro, QStringLiteral("Data"), QStringLiteral("DATA"), true, QStringLiteral("order by m.data desc, m.nro_mov desc"));
    ordem(livro, QStringLiteral("Nome da conta"), QStringLiteral("NOM_CON"), false, QStringLiteral("order by c.nom_con, m.data desc"));
    ordem(livro, QStringLiteral("Histórico"), QStringLiteral("HISTORICO"), false, QStringLiteral("order by m.historico, m.data desc"));
    ordem(livro, QStringLiteral("Código"), QStringLiteral("NRO_MOV"), false, QStringLiteral("order by m.nro_mov desc"));

    // Settlement of goods on approval: its list filtered by date (the window positions it on the
    // last 45 days) and by customer.
    const QString acerto = QStringLiteral("frmCondicional_Ajustes_v2");
    // Only filters are registered here, no sort orders. Each field carries the alias p, except the
    // salesperson, which is read from v.
    data(acerto, QStringLiteral("Data do condicional"), QStringLiteral("p.data_pcte"));
    contem(acerto, QStringLiteral("Nome do cliente"), QStringLiteral("p.nom_cli"));
    inteiro(acerto, QStringLiteral("Código do cliente"), QStringLiteral("p.cod_cli"));
    inteiro(acerto, QStringLiteral("Número do condicional"), QStringLiteral("p.nro_pacote"));
    contem(acerto, QStringLiteral("Vendedor"), QStringLiteral("v.nom_ven"));

    // Called before the commit below, so the index form's rows are stored together with those
    // registered above.
    ConfigFrmPagarIndice();
    ConfigFrmTributos();
    ConfigfrmConsultaPositivacao();
    // The helpers leave their inserts uncommitted, so this has to remain the last step; an
    // exception thrown earlier skips it. It works on the same principal() connection that the
    // helpers write through.
    commit(principal());
}

} // namespace vk::schema
