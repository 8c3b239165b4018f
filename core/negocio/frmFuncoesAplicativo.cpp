/*
 * Sets up the shared library object and answers its simpler requests about settings, companies,
 * connections and payables. The constructor binds its queries to the main database, reads the
 * start-up switches and prepares the program folder. The first instance alive also registers
 * itself globally and receives the record API's audit calls until it is destroyed. Most other
 * methods forward to a module of the context or, where that module is optional, give an empty or
 * false answer without it.
 */
#include "frmFuncoesAplicativo.h"

#include <base/frmfuncvkq.h>
#include <data/Auditoria.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmPagar.h>
#include <data/dtmReceber.h>
#include <platform/os/Drives.h>

#include <QDir>
#include <QFile>

// frmFuncoesAplicativo, the program's library, is defined with the wiring (data/Contexto.cpp).

namespace {

const char* const kCabecalhoAliquotas = "pis ^ cofins ";
// Each row is PIS, a caret, then COFINS, as in "1.65 ^ 7.6", matching the heading above. The text
// goes to the file unchanged, spacing included.
const char* const kAliquotasDC[] = {"0.65 ^ 3",    "1.65 ^ 7.6", "5.08 ^ 23.44", "4.21 ^ 19.42", "10.2 ^ 47.4", "5 ^ 23.2",
                                    "6.15 ^ 28.32", "1.5 ^ 6.9",  "3.75 ^ 17.25", "1 ^ 4.6",      "2.1 ^ 9.9",   "2.2 ^ 10.3",
                                    "2 ^ 9.6",      "2.3 ^ 10.8", "2 ^ 9.5",      "3.5 ^ 16.65"};
const char* const kAliquotasCP[] = {"0.66 ^ 3.04", "0.495 ^ 2.28", "0.1980 ^0.9120", "0.99 ^ 4.56", "0.5775 ^ 2.66", "0.8250 ^ 3.8"};

// N is deduced from the array, so a rate can be added to a list without keeping a count.
template <size_t N>
void gravaSeFaltar(const QString& arquivo, const char* const (&linhas)[N])
{
    if (QFile::exists(arquivo)) return; // the shop may have edited it
    QFile f(arquivo);
    // A file that can't be created is skipped silently; being still missing, it is tried again at
    // the next creation of the library. Without the Text flag, the "\r\n" endings are written as
    // they stand on every platform.
    if (!f.open(QIODevice::WriteOnly)) return;
    QByteArray texto = QByteArray(kCabecalhoAliquotas) + "\r\n";
    for (const char* l : linhas) texto += QByteArray(l) + "\r\n";
    f.write(texto);
}

} // namespace

void TfrmFuncoesAplicativo::gravaArquivosAliquotas(const QString& pasta)
{
    gravaSeFaltar(QDir(pasta).filePath(QStringLiteral("Tabela_Aliq_PC_CP.txt")), kAliquotasCP);
    gravaSeFaltar(QDir(pasta).filePath(QStringLiteral("Tabela_Aliq_PC_DC.txt")), kAliquotasDC);
}

// The public queries are declared before m_ctx and so are built before it; that is why they take
// the database from the ctx parameter and not from the member.
TfrmFuncoesAplicativo::TfrmFuncoesAplicativo(const Contexto& ctx)
    : qryFormat(std::make_unique<vk::db::Query>(ctx.modAplicativo().mainDb)),
      qryTributos(std::make_unique<vk::db::Query>(ctx.modAplicativo().mainDb)),
      qryMercadorias(std::make_unique<vk::db::Query>(ctx.modAplicativo().mainDb)),
      qryGrade(std::make_unique<vk::db::Query>(ctx.modAplicativo().mainDb)),
      m_ctx(ctx),
      m_qryLog(std::make_unique<vk::db::Query>(ctx.modAplicativo().mainDb)),
      m_qry(std::make_unique<vk::db::Query>(ctx.modAplicativo().mainDb))
{
    // A later instance leaves the global pointer and the audit hook with the first one.
    if (!frmFuncoesAplicativo) frmFuncoesAplicativo = this;
    montaTabelasTributos();
    const QString pasta = vk::os::localPath(PastaDoPrograma());
    // mkpath also creates missing parents, so the program folder exists before the rate files are
    // written into it.
    QDir().mkpath(QDir(pasta).filePath(QStringLiteral("ImagensFrente")));
    // These two switches need exactly "SIM"; the three stock ones below go through
    // TextoParaBooleano.
    m_gradePro = Busca_Valor_Referencia(QStringLiteral("chkGradePro")) == QLatin1String("SIM");
    m_logAtivo = Busca_Valor_Referencia(QStringLiteral("chkLog_de_caixa")) == QLatin1String("SIM");
    gravaArquivosAliquotas(pasta);
    m_estoqueMinimo = TextoParaBooleano(Busca_Valor_Referencia(QStringLiteral("chkEstoqueminimo")));
    m_estoqueNegativo = TextoParaBooleano(Busca_Valor_Referencia(QStringLiteral("chkEstoque")));
    m_verEstNoLog = TextoParaBooleano(Busca_Valor_Referencia(QStringLiteral("chk_ver_est_no_log")));
    m_idTimer = 0;
    // The record API's statements reach the audit log of the program's library.
    if (frmFuncoesAplicativo == this)
        ::GravaLog_Geral_DB = [this](const QString& op, const QString& texto, const QString& memo, bool forca) {
            // Inside the lambda the unqualified name finds the member, not the global hook, so the
            // call doesn't loop back into itself.
            GravaLog_Geral_DB(op, texto, memo, forca);
        };
}

TfrmFuncoesAplicativo::~TfrmFuncoesAplicativo()
{
    // The hook captured this object, so it must be cleared before the object goes; an instance
    // that never registered must not clear another's.
    if (frmFuncoesAplicativo == this) {
        ::GravaLog_Geral_DB = nullptr;
        frmFuncoesAplicativo = nullptr;
    }
}

QString TfrmFuncoesAplicativo::Busca_Valor_Referencia(const QString& key)
{
    return m_ctx.config ? m_ctx.config->Busca_Valor_Referencia(key) : QString();
}

QString TfrmFuncoesAplicativo::Busca_Valor_ReferenciaMemo(const QString& key)
{
    return m_ctx.config ? m_ctx.config->Busca_Valor_ReferenciaMemo(key) : QString();
}

void TfrmFuncoesAplicativo::Grava_Valor_Referencia(const QString& key, const QString& value)
{
    m_ctx.configuracao().Grava_Valor_Referencia(key, value);
}

void TfrmFuncoesAplicativo::Grava_Valor_ReferenciaMemo(const QString& key, const QString& value)
{
    m_ctx.configuracao().Grava_Valor_ReferenciaMemo(key, value);
}

QString TfrmFuncoesAplicativo::Load_Cod_Empresa()
{
    // The zero is a fixed prefix, not padding: company 3 gives "03", company 12 gives "012", and
    // no management module gives "00".
    return QStringLiteral("0") + QString::number(m_ctx.gerencia ? m_ctx.gerencia->CodigoEmpresa() : 0);
}

QString TfrmFuncoesAplicativo::Load_CNPJ_Empresa(int codEmpresa)
{
    if (!TextoParaBooleano(Busca_Valor_Referencia(QStringLiteral("chkCtrl_x_Estoque"))) || !m_ctx.gerencia) return {};
    vk::db::MemTable& lista = m_ctx.gerencia->tblEmpresaMulti;
    if (!lista.Active()) return {};
    // The company table is shared, so its order is set back to "Nome" below whether or not the
    // code was found.
    lista.setIndexFieldNames(QStringLiteral("codigo"));
    QString cnpj;
    if (lista.Locate(QStringLiteral("codigo"), {codEmpresa})) cnpj = SoNumeros(lista.FieldByName(QStringLiteral("cnpj")).AsString());
    lista.setIndexFieldNames(QStringLiteral("Nome"));
    return cnpj;
}

void TfrmFuncoesAplicativo::Reconect_BD_Mrg()
{
    // Each report then sees the databases as they are now.
    if (TdtmReceber* receber = emUso(&Contexto::receber); receber && receber->dtbReceberMrg.connected()) {
        // Closing and reopening happens only on a connection already open, so this never opens one
        // that was closed.
        receber->dtmConectBancoMrg(false);
        receber->dtmConectBancoMrg(true);
    }
    if (aplicativo().dtbAplicativoMrg.connected()) {
        aplicativo().dtmConectBancoMrg(false);
        aplicativo().dtmConectBancoMrg(true);
    }
}

void TfrmFuncoesAplicativo::limpa_linha_sql(vk::db::Query& query, int primeira, int ultima)
{
    QStringList linhas = query.lines();
    for (int i = std::max(0, primeira); i <= ultima && i < linhas.size(); ++i) linhas[i].clear();
    query.setSql(linhas.join(QLatin1Char('\n')));
}

bool TfrmFuncoesAplicativo::cnpj_da_velquina()
{
    const QString configurado = SoNumeros(Busca_Valor_Referencia(QStringLiteral("edtCnpjCabExpandido")));
    // An empty setting must answer false here, or it would match a company that has no CNPJ.
    if (configurado.isEmpty() || !m_ctx.gerencia || !m_ctx.gerencia->tblEmpresa.Active()) return false;
    return SoNumeros(m_ctx.gerencia->tblEmpresa.FieldByName(QStringLiteral("CNPJ")).AsString()) == configurado;
}

bool TfrmFuncoesAplicativo::chaveLigada(const QString& chave)
{
    return TextoParaBooleano(Busca_Valor_Referencia(chave));
}

QString TfrmFuncoesAplicativo::usuario() const
{
    return m_ctx.gerencia ? m_ctx.gerencia->Usuario : QString();
}

// ---- Payees of payables ----

int TfrmFuncoesAplicativo::CriarCadastro_Contas_Pagar(int fornecedor, int transportador, int vendedor, int funcionario)
{
    return m_ctx.modPagar().CriarCadastro_Contas_Pagar(fornecedor, transportador, vendedor, funcionario);
}

void TfrmFuncoesAplicativo::DeleteCadastro_Contas_Pagar(int fornecedor, int transportador, int vendedor, int funcionario)
{
    m_ctx.modPagar().DeleteCadastro_Contas_Pagar(fornecedor, transportador, vendedor, funcionario);
}

bool TfrmFuncoesAplicativo::PesquisaCnpjNome_CR_CP(const QString& documento, const QString& nome, const QString& tipo)
{
    // Called on the class itself, so unlike its neighbours this search doesn't ask the context for
    // the payables module.
    return TdtmPagar::PesquisaCnpjNome_CR_CP(documento, nome, tipo);
}

void TfrmFuncoesAplicativo::FiltraAtivocontapagar()
{
    m_ctx.modPagar().FiltraAtivocontapagar();
}

void TfrmFuncoesAplicativo::FiltraDesativacontapagar()
{
    m_ctx.modPagar().FiltraDesativacontapagar();
}
