// The supervisor password prompt and the one-value prompt, both served by the filter-value
// dialog.
#include "core/ger_uteis.h"

#include "base/frmfuncvkq.h"
#include "core/ger_Selecionar_Filtros.h"
#include "platform/os/Secrets.h"
#include "platform/ui/ModalDoor.h"

#include <data/Auditoria.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>

#include <QDoubleSpinBox>
#include <QLineEdit>

namespace {

struct FinalidadeSenha {
    const char* finalidade;
    const char* chave;  // the switch setting
    const char* senha;  // the enciphered password setting
    const char* texto;  // shown above the field
};

const FinalidadeSenha kFinalidades[] = {
    {"padrao", "chkSenhaPadrao", "edtSenhaPadrao", "Senha de liberação"},
    {"senhadesconto", "chkSenhaDesconto", "edtSenhaDesconto", "Senha para desconto"},
    {"senhavdbaixomin", "chkSenhaVdBaixoMin", "edtSenhaVdBaixoMin", "Senha para valor mínimo de venda"},
    {"senhacondicional", "chkSenhaCondicional", "edtSenhaCondicional", "Senha de exclusao de venda condicional"},
    {"senhaestoque", "chkSenhaEstoque", "edtSenhaEstoque", "Senha de alteração do estoque"},
    {"senhavaloresvenda", "chkSenhaValoresVenda", "edtSenhaValoresVenda", "Senha de alteração de valores"},
};

} // namespace

Tger_Selecionar_Filtros* Tger_uteis::dialogoFiltros()
{
    if (!m_filtros) {
        m_filtros = std::make_unique<Tger_Selecionar_Filtros>(*this, *this);
        ger_Selecionar_Filtros = m_filtros.get();
    }
    return m_filtros.get();
}

bool Tger_uteis::liberaPreco(const QList<vk::precos::Liberacao>& liberacoes)
{
    for (const vk::precos::Liberacao& l : liberacoes) {
        Confirma(l.aviso, QStringLiteral("Mensagem"), 3);
        if (l.senhaIlegivel) return false;
        ConfigGeralStore* config = m_ctx.atual(&Contexto::config);
        const QString guardada = config ? config->Busca_Valor_Referencia(l.chaveSenha) : QString();
        if (!pede_senha(l.tituloSenha, guardada, QStringLiteral("OQUE_ENTRA_CIFRADA"))) return false;
    }
    return true;
}

bool Tger_uteis::pede_senha(const QString& texto, const QString& senhaEsperada, const QString& finalidadeInformada)
{
    Tger_Selecionar_Filtros& d = *dialogoFiltros();
    ConfigGeralStore* config = m_ctx.atual(&Contexto::config);
    d.tem_sql = QStringLiteral("S");
    d.Senha_Esperada.clear();
    d.senhaIlegivel = false;
    d.limiteTentativas = kTentativasSenha;

    const QString finalidade = finalidadeInformada.toLower();
    if (finalidade == QLatin1String("oque_entra")) {
        d.Senha_Esperada = senhaEsperada;
        d.Texto_Solicitacao = texto;
    } else if (finalidade == QLatin1String("oque_entra_cifrada")) {
        // The caller hands the password as the settings keep it (enciphered); one that does
        // not decipher is asked for and no answer passes.
        d.Senha_Esperada = config ? config->Trata_senha(senhaEsperada, QStringLiteral("D")) : QString();
        d.senhaIlegivel = !senhaEsperada.trimmed().isEmpty() && d.Senha_Esperada.isEmpty();
        d.Texto_Solicitacao = texto;
    } else {
        for (const FinalidadeSenha& f : kFinalidades) {
            if (finalidade != QLatin1String(f.finalidade))
                continue;
            if (!config || !TextoParaBooleano(config->Busca_Valor_Referencia(QLatin1String(f.chave))))
                break;
            const QString guardada = config->Busca_Valor_Referencia(QLatin1String(f.senha));
            // Only the sealed form opens: the older one, forgeable, is sealed by the upgrade alone.
            d.Senha_Esperada = vk::os::decryptSecret(guardada).value_or(QString());
            // A stored password that does not decipher (another key file, a damaged value)
            // must not open the operation: the prompt is shown and no answer passes.
            d.senhaIlegivel = !guardada.trimmed().isEmpty() && d.Senha_Esperada.isEmpty();
            d.Texto_Solicitacao = QString::fromUtf8(f.texto);
            break;
        }
    }
    if (d.Senha_Esperada.isEmpty() && !d.senhaIlegivel)
        return true;

    const bool passou = vk::ui::execModal(d) == QDialog::Accepted;
    // The expected password is kept no longer than the prompt.
    d.Senha_Esperada.clear();
    d.edtSenha1->clear();
    d.senhaIlegivel = false;
    if (!passou)
        return false;
    const TdtmAplicativo* aplicativo = m_ctx.atual(&Contexto::aplicativo);
    if (GravaLog_Geral_DB && aplicativo && aplicativo->LogAtivo)
        GravaLog_Geral_DB((QStringLiteral("SNH_") + finalidade).left(10), finalidade, QString(), false);
    return true;
}

void Tger_uteis::coletar_dados_digitados(const QString& tipo, const QString& texto, QString& valor)
{
    Tger_Selecionar_Filtros& d = *dialogoFiltros();
    d.tem_sql = tipo.toUpper();
    d.Texto_Solicitacao = texto;
    if (d.tem_sql != QLatin1String("V_$$$") && d.tem_sql != QLatin1String("V_INT"))
        return;
    if (vk::ui::execModal(d) == QDialog::Accepted)
        valor = FloatParaTextoPonto(d.edtValor1->value());
    else
        valor = QStringLiteral("0");
}
