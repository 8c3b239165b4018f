#include "AcaoUpGrade.h"

#include <core/Uteis.h>
#include <data/Contexto.h>

#include <platform/ui/ModalDoor.h>
#include <schema/toolbox/TarefaManutencao.h>
#include <schema/toolbox/frmUpGrade.h>

void AcaoUpGradeDeDados()
{
    vk::toolbox::mensagemAtencaoHook = &::MensagemAtencao;
    // The jobs open for themselves the modules the program has not made (the receivables, the
    // cash book, the fiscal one): their operations take the modules in use when they run.
    TfrmUpGrade form(Contexto::doProgramaEmUso());
    vk::ui::execModal(form);
}
