// The default sort orders and saved filters of the tax-code registers and the departments,
// registered where absent like the other forms' defaults.
#include "AtualizacaoDados.h"

namespace vk::schema {

// Registers the sort orders and filters of three register grids: ICMS profiles, PIS/COFINS
// profiles and departments. Three local helpers fix the arguments that repeat, so each grid's
// block is a form key followed by its orders and filters. Every row goes through
// CadastraOpcao_grid_Ordem or CadastraOpcao_grid_Filtros under that key.
void AtualizacaoDados::ConfigFrmTributos()
{
    const QString opcoes = QStringLiteral("Sem_Default^^Sem_CaseSensitive^^^");
    // The flag becomes a suffix on the bare column name: "cod_trib" with true gives "cod_trib^T",
    // "cst" with false gives "cst^F". Only the label is read as UTF-8, so accents belong there and
    // the other texts must stay ASCII.
    auto ordem = [this](const QString& f, const char* nome, const char* campo, bool padrao, const char* sql) {
        CadastraOpcao_grid_Ordem(f, QString::fromUtf8(nome), QLatin1String(campo) + (padrao ? QStringLiteral("^T") : QStringLiteral("^F")),
                                 QLatin1String(sql));
    };
    // A range filter carries two comparisons joined by "and": from the first value (>=) up to the
    // second (<=).
    auto faixa = [this, &opcoes](const QString& f, const char* nome, const char* tipo, const char* campo) {
        CadastraOpcao_grid_Filtros(f, QString::fromUtf8(nome), QLatin1String(tipo), QLatin1String(campo), QStringLiteral("02 >= Igual"),
                                   QStringLiteral("01 = and"), QStringLiteral("03 <="), QStringLiteral("F"), QString(), opcoes);
    };
    // A contains filter has a single comparison, hence joiner "00" and an empty second operator.
    auto contem = [this, &opcoes](const QString& f, const char* nome, const char* campo) {
        CadastraOpcao_grid_Filtros(f, QString::fromUtf8(nome), QStringLiteral("A = String"), QLatin1String(campo),
                                   QStringLiteral("08 Like %<parametro>%"), QStringLiteral("00"), QString(), QStringLiteral("F"),
                                   QString(), opcoes);
    };

    const QString icms = QStringLiteral("frmMercadorias_TributosIcms_V2");
    ordem(icms, "Codigo", "cod_trib", true, "order by t.cod_trib");
    ordem(icms, "CST", "cst", false, "order by t.cst");
    ordem(icms, "Descrição", "desc_trib", false, "order by t.desc_trib");
    ordem(icms, "Tipo", "tipo_imp", false, "order by t.tipo_imp");
    contem(icms, "Descrição", "t.desc_trib");
    contem(icms, "CST", "t.cst");
    // Written out because neither helper fits: it compares by equality, passes "O" instead of "F",
    // and supplies its choices as text=value lines split by CRLF. Its option string also differs
    // from opcoes, with T in the fourth field.
    CadastraOpcao_grid_Filtros(icms, QStringLiteral("Tipo de imposto"), QStringLiteral("A = String"), QStringLiteral("t.tipo_imp"),
                               QStringLiteral("01 = Igual"), QStringLiteral("00"), QString(), QStringLiteral("O"),
                               QStringLiteral("NFE=NFE\r\nNFCE=NFCE\r\nLINK/UF=LINK"), QStringLiteral("Sem_Default^^Sem_CaseSensitive^T^^"));
    faixa(icms, "Código", "I = Integer", "t.cod_trib");
    faixa(icms, "Icms", "N = Numero", "t.icms_v");

    const QString pc = QStringLiteral("frmMercadorias_TributosPC_V2");
    ordem(pc, "Codigo", "cod_trib", true, "order by t.cod_trib");
    ordem(pc, "CST", "pc_ecf", false, "order by t.pc_ecf");
    ordem(pc, "CFOP", "cfop_ecf", false, "order by t.cfop_ecf");
    ordem(pc, "Descrição", "desc_trib", false, "order by t.desc_trib");
    contem(pc, "Descrição", "t.desc_trib");
    contem(pc, "CST", "t.pc_ecf");
    contem(pc, "CFOP", "t.cfop_ecf");
    faixa(pc, "Código", "I = Integer", "t.cod_trib");
    faixa(pc, "PIS", "N = Numero", "t.aliq_pis_v");
    faixa(pc, "COFINS", "N = Numero", "t.aliq_cofins_v");

    // Fragments here use alias d, not t; each prefix must match the alias in the grid's own query.
    const QString dep = QStringLiteral("frmMercadorias_Departamentos_V2");
    ordem(dep, "Codigo", "cod_dep", true, "order by d.cod_dep");
    ordem(dep, "Setor", "nom_setor", false, "order by d.nom_setor");
    ordem(dep, "Descrição", "nom_dep", false, "order by d.nom_dep");
    contem(dep, "Descrição", "d.nom_dep");
    contem(dep, "Setor", "d.nom_setor");
    faixa(dep, "Código", "I = Integer", "d.cod_dep");
}

} // namespace vk::schema
