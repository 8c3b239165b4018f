#include "ManutencaoEstoque.h"

#include "TarefaManutencao.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>

#include <QDate>
#include <QList>
#include <QSet>

#include <initializer_list>

namespace vk::toolbox {

namespace {

struct Produto {
    int codigo;
    vk::Decimal estoque;
    vk::Decimal estoque2;
};

// The products a job walks, read before it writes: code, stock and second stock.
QList<Produto> produtos(const QString& condicao = QString())
{
    QList<Produto> out;
    vk::db::Query q(dtmAplicativo->mainDb);
    q.setSql(QStringLiteral("Select cod_red, qtd_est, qtd_est_2 from mercadorias"));
    if (!condicao.isEmpty()) q.addLine(QStringLiteral("where ") + condicao);
    q.addLine(QStringLiteral("order by cod_red"));
    for (q.Open(); !q.Eof(); q.Next())
        out.append({q.Fields(0).AsInteger(), q.Fields(1).AsDecimal(), q.Fields(2).AsDecimal()});
    q.Close();
    return out;
}

const QString kEsteProduto = QStringLiteral("cod_red = :c");

// The business library, which writes the stock log.
TfrmFuncoesAplicativo& biblioteca()
{
    if (!frmFuncoesAplicativo) throw vk::db::DbError(QStringLiteral("Biblioteca do aplicativo não criada"));
    return *frmFuncoesAplicativo;
}

// A generator the reset may set back to 1, the register it numbers (in the user's words) and
// the tables holding that register's rows. An empty list: the register's table is not known,
// so the generator is set back only while every register of its database is empty.
struct Gerador {
    const char* nome;
    const char* cadastro;
    std::initializer_list<const char*> tabelas;
};

const Gerador kGeradoresSis[] = {
    {"GERA_CODIGO_BARRAS_PAGAR", "Contas a pagar", {"CONTASAPAGAR", "CONTASPAGAS"}},
    {"GERA_CODIGO_CAD_CONTAS_PAGAR", "Contas a pagar fixas", {"CAD_CONTAS_PAGAR"}},
    {"GERA_CODIGO_COMPOSTO", "Produtos compostos", {"PRODUTOCOMPOSTO"}},
    {"GERA_CODIGO_CUPOM_NF", "Cupons", {"CUPOM_FISCAL"}},
    {"GERA_CODIGO_EFD_PC", "EFD PIS/COFINS", {"EFD_PC_ECF"}},
    {"GERA_CODIGO_MANIFESTO", "Manifestos", {"MANIFESTO"}},
    {"GERA_CODIGO_MERCADORIA", "Produtos", {"MERCADORIAS"}},
    {"GERA_CODIGO_NOTA_FISCAL", "Notas fiscais", {"NOTA_FISCAL"}},
    {"GERA_CODIGO_ORDEM_SERVICO", "Ordens de serviço", {"ORDEM_SERVICO"}},
    {"GERA_CODIGO_PACOTE", "Pacotes de venda", {"PACOTEVENDA"}},
    {"GERA_CODIGO_PEDIDOCOMPRA", "Pedidos de compra", {"PEDIDOCOMPRAS"}},
    {"GERA_CODIGO_PLANILHA", "Planilhas", {}},
    {"GERA_CODIGO_PLANO", "Planos", {}},
    {"GERA_CODIGO_RECEITA", "Receitas", {"RECEITA"}},
    {"GERA_CODIGO_TECNICO", "Técnicos", {"TECNICOAGRICOLA"}},
    {"GERA_CODIGO_TRA", "Transportadores", {"TRANSPORTADORES"}},
    {"GERA_CODIGO_TROCA", "Trocas", {"PEDIDO_TROCA", "TROCAMERCADORIAS"}},
    {"GERA_CODIGO_VEICULOS", "Veículos", {"VEICULOS"}},
    {"GERA_COD_FORNECEDOR", "Fornecedores", {"FORNECEDORES"}},
    {"GERA_COD_HISTORICOS", "Históricos", {"HISTORICOS"}},
    {"GERA_COD_MOV_SALDO_FLEX", "Saldo flex", {"MOV_SALDO_FLEX"}},
    {"GERA_NRO_CAIXA", "Caixas", {"HISTORICOCAIXA", "MOVCAIXA"}},
};
const Gerador kGeradoresRec[] = {
    {"GERA_CODIGO_BARRAS", "Contas a receber", {"CONTASARECEBER", "CONTASRECEBIDAS"}},
    {"GERA_CODIGO_BOLETO", "Boletos", {"BOLETOS"}},
    {"GERA_CODIGO_CHEQUE", "Cheques", {"CHEQUES"}},
    {"GERA_CODIGO_CLIENTE", "Clientes", {"CLIENTES"}},
    {"GERA_CODIGO_CONTA", "Contas a receber", {"CONTASARECEBER", "CONTASRECEBIDAS"}},
    {"GERA_CODIGO_CREDITO", "Créditos de clientes", {"CREDITOS"}},
    {"GERA_CODIGO_OPTICA", "Pedidos de ótica", {"OPTICA_PEDIDOS"}},
};

bool existe(vk::db::Database& db, const QString& sqlTexto, const QString& nome)
{
    vk::db::Query q(db);
    q.setSql(sqlTexto);
    q.setParam(QStringLiteral("n"), nome);
    q.Open();
    const bool ha = !q.Eof();
    q.Close();
    return ha;
}

// True when the table exists and holds a row (an older database may lack the table).
bool temRegistros(vk::db::Database& db, const QString& tabela)
{
    if (!existe(db, QStringLiteral("Select 1 from rdb$relations where rdb$relation_name = :n"), tabela)) return false;
    vk::db::Query q(db);
    q.setSql(QStringLiteral("Select first 1 1 from ") + RecordApi::checkName(tabela));
    q.Open();
    const bool ha = !q.Eof();
    q.Close();
    return ha;
}

// What the reset does in one database, decided before anything changes: the generators it
// sets back, and the registers it leaves as they are because their tables hold rows.
struct PlanoGeradores {
    QStringList zerar;
    QStringList mantidos;
};

template <size_t N>
PlanoGeradores planeja(vk::db::Database& db, const Gerador (&geradores)[N])
{
    QStringList todas;
    for (const Gerador& g : geradores)
        for (const char* t : g.tabelas) todas << QString::fromLatin1(t);
    todas.removeDuplicates();
    bool algumaComRegistros = false;
    QSet<QString> comRegistros;
    for (const QString& t : todas)
        if (temRegistros(db, t)) {
            comRegistros.insert(t);
            algumaComRegistros = true;
        }
    PlanoGeradores plano;
    for (const Gerador& g : geradores) {
        const QString nome = QString::fromLatin1(g.nome);
        // Older databases lack some generators: those are skipped.
        if (!existe(db, QStringLiteral("Select 1 from rdb$generators where rdb$generator_name = :n"), nome)) continue;
        bool usado = g.tabelas.size() == 0 && algumaComRegistros;
        for (const char* t : g.tabelas) usado = usado || comRegistros.contains(QString::fromLatin1(t));
        if (usado) {
            const QString cadastro = QString::fromUtf8(g.cadastro);
            if (!plano.mantidos.contains(cadastro)) plano.mantidos << cadastro;
        } else {
            plano.zerar << nome;
        }
    }
    return plano;
}

void zera(vk::db::Database& db, const QStringList& geradores)
{
    for (const QString& g : geradores)
        db.executeImmediate(QStringLiteral("SET GENERATOR ") + RecordApi::checkName(g) + QStringLiteral(" TO 1"));
}

} // namespace

vk::Decimal saldoLogEstoque(int codigo)
{
    // UNION ALL: a plain union would keep one of two equal partial sums (a "+" total equal to
    // the negated "-" total, which adjustment rows with negative quantities make possible).
    vk::db::Query q(dtmAplicativo->mainDb);
    q.setSql(QStringLiteral("Select coalesce(sum(soma), 0) soma1 from ("));
    q.addLine(QStringLiteral("Select sum(qtd_est_log) soma from logEstoque"));
    q.addLine(QStringLiteral("where cod_mer = :c"));
    q.addLine(QStringLiteral(" and  oper='+'"));
    q.addLine(QStringLiteral(" union all "));
    q.addLine(QStringLiteral("Select (sum(qtd_est_log)*(-1)) soma from logEstoque"));
    q.addLine(QStringLiteral("where cod_mer = :c"));
    q.addLine(QStringLiteral(" and  oper='-'"));
    q.addLine(QStringLiteral(" )"));
    q.setParam(QStringLiteral("c"), codigo);
    q.Open();
    const vk::Decimal saldo = q.FieldByName(QStringLiteral("soma1")).AsDecimal();
    q.Close();
    return saldo;
}

bool CruzamentoEstoque(QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Fazer o Cruzamento do Estoque X Estoque 2 ?"))) return false;
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [](TarefaManutencao& t) {
        t.iniciaProgresso();
        for (const Produto& p : produtos(QStringLiteral("cod_red > 0"))) {
            t.passo();
            const vk::Decimal d = ArredondaCasas(2, p.estoque2 - p.estoque);
            if (d.isZero()) continue;
            dtmAplicativo->UPDATEFILE(QStringLiteral("MERCADORIAS"), QStringLiteral("qtd_est = :e2, qtd_est_2 = :e1"),
                                      kEsteProduto, {{"c", p.codigo}, {"e1", p.estoque}, {"e2", p.estoque2}});
            biblioteca().GravaLogEstoque(p.codigo, QStringLiteral("Inversao de Estoque "), 0, d.abs(),
                                                  d > vk::Decimal() ? QStringLiteral("+") : QStringLiteral("-"), QDate::currentDate());
        }
    });
    if (ok) vk::ui::ShowMessage(QStringLiteral("Processo Concluido"));
    return ok;
}

bool AjustaLogEstoqueInicial(QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Ajustar LOG com estoque inicial ?"))) return false;
    // The old log is removed in the same transaction as the new rows are written, so a failure
    // never leaves the products without a log.
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [](TarefaManutencao& t) {
        dtmAplicativo->DeleteRegistro(QStringLiteral("LOGESTOQUE"), QStringLiteral("Cod_mer >= 0"));
        const QString hoje = FormataDataPadrao(QStringLiteral("MM/DD/AAAA"), QDate::currentDate());
        t.iniciaProgresso();
        for (const Produto& p : produtos(QStringLiteral("qtd_est <> 0"))) {
            t.passo();
            dtmAplicativo->INSERTFILE(QStringLiteral("LOGESTOQUE"), {
                QStringLiteral("COD_MER"), QString::number(p.codigo),
                QStringLiteral("DATA_ALT"), hoje,
                QStringLiteral("NRO_DOC"), QStringLiteral("0"),
                QStringLiteral("OPER"), p.estoque > vk::Decimal() ? QStringLiteral("+") : QStringLiteral("-"),
                QStringLiteral("QTD_EST_LOG"), p.estoque.abs().toShortString(),
                QStringLiteral("HIS_LOG"), QStringLiteral("Ajuste Incial do Estoque"),
            });
        }
    });
    if (ok) MensagemAtencao(QStringLiteral("Processo Concluído..."));
    return ok;
}

bool AjustaEstoqueProdutoPeloLog(const QString& codigo)
{
    TarefaManutencao tarefa;
    if (!tarefa.pergunta(QStringLiteral("Ajustar estoque do produto ") + codigo)) return false;
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [&](TarefaManutencao&) {
        bool numero = false;
        const int cod = codigo.trimmed().toInt(&numero);
        if (!numero) throw vk::db::DbError(QStringLiteral("Código de produto inválido: ") + codigo);
        dtmAplicativo->UPDATEFILE(QStringLiteral("MERCADORIAS"), QStringLiteral("Qtd_est = :saldo"), kEsteProduto,
                                  {{"c", cod}, {"saldo", saldoLogEstoque(cod)}});
    });
    if (ok) vk::ui::ShowMessage(QStringLiteral("Ok produto ") + codigo);
    return ok;
}

bool AjustaEstoquesPeloLog(QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Deseja ajustar todos os produtos com o estoque igual ao LOG ?"))) return false;
    if (!tarefa.confereSenhaManutencao()) return false;
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [](TarefaManutencao& t) {
        t.iniciaProgresso();
        for (const Produto& p : produtos()) {
            t.passo();
            const vk::Decimal saldo = ArredondaCasas(3, saldoLogEstoque(p.codigo));
            if (ArredondaCasas(3, p.estoque) == saldo) continue;
            dtmAplicativo->UPDATEFILE(QStringLiteral("MERCADORIAS"), QStringLiteral("Qtd_est = :saldo"), kEsteProduto,
                                      {{"c", p.codigo}, {"saldo", saldo}});
        }
    });
    if (ok) MensagemAtencao(QStringLiteral("Processo Concluido"));
    return ok;
}

bool AjustaLogPelosEstoques(QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Deseja ajustar todos os produtos?"))) return false;
    if (!tarefa.confereSenhaManutencao()) return false;
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [](TarefaManutencao& t) {
        t.iniciaProgresso();
        for (const Produto& p : produtos()) {
            t.passo();
            const vk::Decimal estoque = ArredondaCasas(3, p.estoque);
            const vk::Decimal saldo = ArredondaCasas(3, saldoLogEstoque(p.codigo));
            if (estoque == saldo) continue;
            // One "+" row of the difference (negative when the log holds more than the stock).
            biblioteca().GravaLogEstoque(p.codigo, QStringLiteral("Ajuste de Estoque Log"), 0,
                                                  ArredondaCasas(3, estoque - saldo), QStringLiteral("+"),
                                                  QDate::currentDate());
        }
    });
    if (ok) MensagemAtencao(QStringLiteral("Processo Concluido"));
    return ok;
}

bool IniciaEstoqueMultiEmpresa(const QString& empresa, QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Deseja iniciar o estoque multi empresa para empresa ") + empresa)) return false;
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [&](TarefaManutencao& t) {
        bool numero = false;
        empresa.trimmed().toInt(&numero);
        if (!numero) throw vk::db::DbError(QStringLiteral("Código de empresa inválido: ") + empresa);
        t.iniciaProgresso();
        for (const Produto& p : produtos(QStringLiteral("qtd_est <> 0"))) {
            t.passo();
            dtmAplicativo->INSERTFILE(QStringLiteral("ESTOQUE_EMPRESA"), {
                QStringLiteral("cod_mer"), QString::number(p.codigo),
                QStringLiteral("qtd_est"), p.estoque.toShortString(),
                QStringLiteral("cod_emp"), empresa.trimmed(),
            });
        }
    });
    if (ok) MensagemAtencao(QStringLiteral("Processo Concluido"));
    return ok;
}

bool LancaLotesCompra(QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Lancar Lotes de compra"))) return false;
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [](TarefaManutencao& t) {
        const QDate hoje = QDate::currentDate();
        const QString dataHoje = FormataDataPadrao(QStringLiteral("MM/DD/AAAA"), hoje);
        vk::db::Query livre(dtmAplicativo->mainDb);
        livre.setSql(QStringLiteral("Select sum(qtd_disp) disponivel from lotes_compra"));
        livre.addLine(QStringLiteral("where cod_mer = :c"));
        livre.addLine(QStringLiteral(" and  tipo_ope='C'"));
        t.iniciaProgresso();
        for (const Produto& p : produtos(QStringLiteral("qtd_est > 0"))) {
            t.passo();
            livre.setParam(QStringLiteral("c"), p.codigo);
            livre.Open();
            const vk::Decimal disponivel = livre.Fields(0).AsDecimal();
            livre.Close();
            const vk::Decimal falta = ArredondaCasas(3, p.estoque - disponivel);
            if (falta <= vk::Decimal()) continue;
            const QString cod = QStringLiteral("0") + QString::number(p.codigo);
            dtmAplicativo->INSERTFILE(QStringLiteral("LOTES_COMPRA"), {
                QStringLiteral("cod_Mer"), cod,
                QStringLiteral("Data_compra"), dataHoje,
                QStringLiteral("Data_Val"), FormataDataPadrao(QStringLiteral("MM/DD/AAAA"), hoje.addDays(180)),
                QStringLiteral("Data_Fab"), dataHoje,
                QStringLiteral("qtd_lote"), falta.toShortString(),
                QStringLiteral("qtd_Disp"), falta.toShortString(),
                QStringLiteral("nro_lote"), QStringLiteral("Estoque antigo"),
                QStringLiteral("nro_nota"), QStringLiteral("0"),
                QStringLiteral("nro_Item"), QStringLiteral("0"),
                QStringLiteral("tipo_ope"), QStringLiteral("C"),
                QStringLiteral("tp_prod"), QStringLiteral("0"),
                QStringLiteral("cod_for"), QStringLiteral("0"),
                QStringLiteral("integradorc"), cod,
            });
        }
    });
    if (ok) vk::ui::ShowMessage(QStringLiteral("Ok Lotes"));
    return ok;
}

bool ZeraGeradores()
{
    TarefaManutencao tarefa;
    if (!tarefa.pergunta(QStringLiteral(
            "Atenção: Este processo só deve ser feito se as bases estiverem zeradas. Deseja executar?")))
        return false;
    if (!tarefa.pergunta(QStringLiteral("Tem certeza?"))) return false;
    QStringList mantidos;
    // Only for empty registers: a generator whose table holds rows would hand out codes that
    // rows already have, so it is left as it is. Generators stand outside transactions, so
    // every check is made in both databases before the first generator changes.
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo(), TarefaManutencao::receber()}, [&](TarefaManutencao&) {
        const PlanoGeradores sis = planeja(dtmAplicativo->mainDb, kGeradoresSis);
        const PlanoGeradores rec = planeja(dtmReceber->mainDb, kGeradoresRec);
        mantidos = sis.mantidos + rec.mantidos;
        mantidos.removeDuplicates();
        zera(dtmAplicativo->mainDb, sis.zerar);
        zera(dtmReceber->mainDb, rec.zerar);
    });
    if (!ok) return false;
    QString texto = QStringLiteral("Processo concluído.");
    if (!mantidos.isEmpty())
        texto += QStringLiteral("\r\nCódigos mantidos, pois estes cadastros já têm registros:\r\n") + mantidos.join(QStringLiteral(", "));
    vk::ui::ShowMessage(texto);
    return true;
}

} // namespace vk::toolbox
